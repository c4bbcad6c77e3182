#pragma once

#include <string>
#include <vector>

#include "rtl/export.h"

namespace cvwire {

// The states a component can be in; several can hold at once.
enum class ComponentState : unsigned {
    Designing = 1u << 0,   // placed in a form designer: no sockets, no traffic
    Loading = 1u << 1,     // stored properties are being set; cleared by Loaded()
    Destroying = 1u << 2,  // its owner (or itself) is being freed
};

// A component is owned by another component (or by nobody) and freed with it.
// Create owned components with new and let the owner delete them; deleting one
// earlier is fine, it leaves its owner's list.
class CVWIRE_API TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    bool InState(ComponentState state) const;
    // Design mode applies to the component and everything it owns.
    void SetDesigning(bool designing);

    // Loading: BeginLoad() before the stored properties are set, EndLoad()
    // afterwards, which calls Loaded().
    void BeginLoad();
    void EndLoad();

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Sets the destroying state here and in everything owned. The base
    // destructor does it too; a derived destructor calls it first when its own
    // teardown must already see the flag. An override that must stop work on
    // other threads before its owned components are walked does so first.
    virtual void Destroying();

    // Runs once the stored properties are set; overrides call the base, which
    // leaves the loading state.
    virtual void Loaded();

private:
    void SetState(ComponentState state, bool on);
    void Remove(TComponent* component);

    TComponent* owner_;
    std::string name_;
    unsigned state_ = 0;
    std::vector<TComponent*> components_;
};

}  // namespace cvwire
