/*
 * Wraps event delivery so that a C++ exception from a handler is reported instead of passing
 * through Qt's event loop, which does not support it.
 */
#include "varnel/varnel_application.h"

#include <typeinfo>

#include "varnel/util/error_hooks.h"

VarnelApplication::VarnelApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool VarnelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // typeid on the reference yields the type that was thrown, not std::exception.
        ErrorHooks::reportUncaught(&e, ErrorHooks::typeName(typeid(e)));
    } catch (...) {
        ErrorHooks::reportUncaught(nullptr, QStringLiteral("unknown"));
    }
    return false;
}
