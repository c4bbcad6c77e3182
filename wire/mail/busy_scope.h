#pragma once

namespace cvwire {

// Sets a component's busy flag for one operation and restores what it was, on
// every way out.
class TBusyScope {
public:
    explicit TBusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~TBusyScope() { flag_ = was_; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

    bool WasBusy() const { return was_; }

private:
    bool& flag_;
    bool was_;
};

}  // namespace cvwire
