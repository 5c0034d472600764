// Built into every test program. The store keeps its record of the books it has checked under
// XDG_STATE_HOME: CTest points that at the build tree, and a test program started by hand gets a
// folder of its own, so that no test run ever writes into the home of whoever runs it.
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void keepStateOutOfHome()
{
    if (qEnvironmentVariableIsEmpty("XDG_STATE_HOME")) {
        static QTemporaryDir state;
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    }
}
Q_CONSTRUCTOR_FUNCTION(keepStateOutOfHome)

} // namespace
