/*
 * Keeps the ownership tree and the one route for exceptions from event calls. A component enlists
 * with its owner when made and leaves the list when destroyed, so deleting one frees everything
 * below it.
 */
#include "vcl/classes.h"

#include <algorithm>

namespace vcl {

TObject::~TObject() = default;

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
TExceptionSink& Sink() {
    static TExceptionSink sink;
    return sink;
}
} // namespace

void SetExceptionSink(TExceptionSink sink) {
    Sink() = std::move(sink);
}

void DispatchEvent(TObject* Sender, const std::function<void()>& call) noexcept {
    try {
        call();
    } catch (...) {
        // The function is noexcept: without this inner try, an exception from the sink would end
        // the program.
        try {
            if (Sink())
                Sink()(Sender);
        } catch (...) {
            // The report itself failed (no memory for the box): nothing left to tell.
        }
    }
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::DestroyComponents() {
    // The list is read afresh each round, because a destructor may remove other entries too.
    while (!components_.empty())
        delete components_.back(); // its destructor removes it from the list
}

void TComponent::Remove(TComponent* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

TComponent* TComponent::FindComponent(const String& name) const {
    for (TComponent* c : components_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

bool TComponent::AcceptChild(TComponent*) {
    return false;
}

} // namespace vcl
