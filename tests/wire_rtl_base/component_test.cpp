/*
 * Tests ownership and state in TComponent. When destroyed, Probe appends its name and whether it
 * was in the Destroying state to a shared log. It also counts Loaded calls, so the tests can see
 * the order of frees and what each component was told before it went.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/component.h"

namespace cvwire {
namespace {

// Records, at its destruction, whether it had been told that it is being destroyed.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
    ~Probe() override {
        log_->push_back(Name() + (InState(ComponentState::Destroying) ? " destroying" : " alive"));
    }
    int loadedCalls = 0;

protected:
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCalls;
    }

private:
    std::vector<std::string>* log_;
};

// Deleting the owner marks all owned components Destroying before any is freed, then frees them
// last-added first. Each component frees what it owns: b, then a, whose own teardown frees inner.
// ComponentCount is 2 because inner belongs to a.
TEST(Component, OwnerFreesOwnedComponentsAfterMarkingThemAllDestroying) {
    std::vector<std::string> log;
    auto* form = new TComponent;
    auto* a = new Probe(form, &log);
    a->SetName("a");
    auto* b = new Probe(form, &log);
    b->SetName("b");
    auto* inner = new Probe(a, &log);
    inner->SetName("inner");
    ASSERT_EQ(form->ComponentCount(), 2);
    delete form;
    EXPECT_EQ(log, (std::vector<std::string>{"b destroying", "a destroying", "inner destroying"}));
}

// Deleting an owned component directly takes it out of the owner's list without ever marking it
// Destroying. FindComponent matches names ignoring case.
TEST(Component, DeletingAnOwnedComponentEarlyLeavesTheOwnersList) {
    std::vector<std::string> log;
    TComponent form;
    auto* a = new Probe(&form, &log);
    a->SetName("a");
    auto* b = new Probe(&form, &log);
    b->SetName("b");
    delete a;
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), b);
    EXPECT_EQ(form.FindComponent("B"), b);
    EXPECT_EQ(form.FindComponent("a"), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"a alive"});
}

// EndLoad clears the Loading state that BeginLoad set and calls Loaded once.
TEST(Component, LoadedLeavesTheLoadingState) {
    std::vector<std::string> log;
    Probe probe(nullptr, &log);
    probe.BeginLoad();
    EXPECT_TRUE(probe.InState(ComponentState::Loading));
    probe.EndLoad();
    EXPECT_FALSE(probe.InState(ComponentState::Loading));
    EXPECT_EQ(probe.loadedCalls, 1);
}

// SetDesigning reaches components owned before the call, and the owner passes the state to
// components created afterwards.
TEST(Component, DesignModeReachesOwnedComponentsOldAndNew) {
    TComponent form;
    auto* before = new TComponent(&form);
    form.SetDesigning(true);
    auto* after = new TComponent(&form);
    EXPECT_TRUE(before->InState(ComponentState::Designing));
    EXPECT_TRUE(after->InState(ComponentState::Designing));
    form.SetDesigning(false);
    EXPECT_FALSE(after->InState(ComponentState::Designing));
}

}  // namespace
}  // namespace cvwire
