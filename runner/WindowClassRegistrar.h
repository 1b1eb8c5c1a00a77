#pragma once
// Process-wide record of the top-level window "class": registered by the first window that is created and
// unregistered when the last window object dies. The class carries what every window of the runner shares (the
// application icon); Qt keeps the native window classes underneath.

#include <QString>

namespace tinctoria::runner {

class WindowClassRegistrar {
public:
    static WindowClassRegistrar& instance();

    static QString className();

    void ensureRegistered();
    void unregister();
    bool isRegistered() const { return m_registered; }
    // How many times the class was registered in this process (once per registered period).
    int registrationCount() const { return m_registrationCount; }

    // Live window objects, raised by construction and lowered by destruction.
    void windowConstructed() { ++m_liveWindows; }
    void windowDestructed() { --m_liveWindows; }
    int liveWindows() const { return m_liveWindows; }

private:
    WindowClassRegistrar() = default;

    bool m_registered = false;
    int m_registrationCount = 0;
    int m_liveWindows = 0;
};

} // namespace tinctoria::runner
