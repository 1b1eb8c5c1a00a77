#pragma once
// A signal spy that can wait with a time-out.

#include <QSignalSpy>

#include <chrono>

namespace tinctoria::test {

class SignalWaiter : public QSignalSpy {
public:
    using QSignalSpy::QSignalSpy;

    // True when at least `count` emissions were seen before the deadline.
    bool waitFor(int count = 1, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        while (size() < count) {
            if (!wait(static_cast<int>(deadline.count())))
                return size() >= count;
        }
        return true;
    }
};

} // namespace tinctoria::test
