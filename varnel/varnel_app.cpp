#include "varnel/varnel_app.h"

#include <QLocale>

#include "varnel/widget/cv/message_box.h"

VarnelApp::VarnelApp(QWidget* parent)
    : QMainWindow(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Corvane Varnel"));
    setCentralWidget(new QWidget(this));
    // Boxes of code without a page of its own appear over the home page.
    MessageBox::setHomeContext(centralWidget());
    resize(1280, 800);
}
