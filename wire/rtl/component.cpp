/*
 * Keeps an ownership tree: each component joins its owner's list when made and takes on the
 * owner's design state. On destruction it frees its owned components, last first, then leaves its
 * owner's list. State is a bit set, so Designing, Loading and Destroying can hold together.
 */
#include "rtl/component.h"

#include <algorithm>
#include <utility>

#include "rtl/compare_text.h"

namespace cvwire {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->components_.push_back(this);
        if (owner_->InState(ComponentState::Designing)) SetState(ComponentState::Designing, true);
    }
}

TComponent::~TComponent() {
    // Every owned component learns that the tree is going away before any of
    // them is freed, so none of them starts work on a sibling being destroyed.
    Destroying();
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor removes it from components_
    }
    if (owner_ != nullptr) owner_->Remove(this);
}

void TComponent::SetName(std::string name) { name_ = std::move(name); }

bool TComponent::InState(ComponentState state) const {
    return (state_ & static_cast<unsigned>(state)) != 0;
}

void TComponent::SetState(ComponentState state, bool on) {
    if (on)
        state_ |= static_cast<unsigned>(state);
    else
        state_ &= ~static_cast<unsigned>(state);
}

void TComponent::SetDesigning(bool designing) {
    SetState(ComponentState::Designing, designing);
    for (TComponent* child : components_) child->SetDesigning(designing);
}

void TComponent::BeginLoad() { SetState(ComponentState::Loading, true); }

// EndLoad calls the virtual Loaded, so a derived override runs; the Loading state is cleared only
// when that call reaches the base.
void TComponent::EndLoad() { Loaded(); }

void TComponent::Loaded() { SetState(ComponentState::Loading, false); }

TComponent* TComponent::Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const TComponent* c) { return !name.empty() && SameText(c->Name(), name); });
    return it == components_.end() ? nullptr : *it;
}

void TComponent::Destroying() {
    // The flag check stops a second walk when the base destructor runs after a derived destructor
    // has already called it.
    if (InState(ComponentState::Destroying)) return;
    SetState(ComponentState::Destroying, true);
    for (TComponent* child : components_) child->Destroying();
}

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
}

}  // namespace cvwire
