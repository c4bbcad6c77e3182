#pragma once

namespace tempest {

struct BenchmarkData;
class TestView;

// The TriPAS and MatiX animations that fill their pages during the waits
// before those steps; the view's Timer2 and Timer3 drive them. The handlers
// it gives the timers live exactly as long as it does: a host that keeps
// pumping messages after a run never calls into an animation that is gone.
class TestAnimations {
public:
    TestAnimations(TestView& view, BenchmarkData& data);
    ~TestAnimations();
    TestAnimations(const TestAnimations&) = delete;
    TestAnimations& operator=(const TestAnimations&) = delete;

    void StartTriPas();  // TriPasCounter := 0, Timer2 on
    void StartMatix();   // MatixCounter := −1, Timer3 on

    // Tick handlers.
    void Timer2Timer();
    void Timer3Timer();

    int TriPasCounter() const { return triPasCounter_; }
    int MatixCounter() const { return matixCounter_; }

private:
    void AddRandomDigit(int listBox);

    TestView& view_;
    BenchmarkData& data_;
    int triPasCounter_ = 0;
    int matixCounter_ = -1;
};

}  // namespace tempest
