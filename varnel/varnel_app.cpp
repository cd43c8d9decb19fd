#include "varnel/varnel_app.h"

#include <QLocale>

VarnelApp::VarnelApp(QWidget* parent)
    : QMainWindow(parent)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setWindowTitle(QStringLiteral("Corvane Varnel"));
    setCentralWidget(new QWidget(this));
    resize(1280, 800);
}
