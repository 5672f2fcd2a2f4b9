#pragma once
// The component model: owned components with names, the event types, and the
// one place through which every bound event is run.

#include "rtl/sysutils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {

// The platform layer and the forms speak the run-time library's names
// (String, Exception, IntToStr, StrToInt) as their own.
using namespace rtl;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();
};

// A component belongs to its owner, which frees it; the owner keeps its
// components in creation order and frees them in reverse.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    const String& Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    TComponent* Owner() const { return owner_; }

    TComponent* FindComponent(const String& name) const;

    // Takes a component nested inside this one in the window's layout;
    // false when this component cannot hold it.
    virtual bool AcceptChild(TComponent* child);
    // Runs once all the components of the owning window have been made.
    virtual void Loaded() {}
    // True while the components of this component's window are being made.
    bool Loading() const { return loading_ || (owner_ && owner_->loading_); }
    void SetLoading(bool v) { loading_ = v; }

protected:
    // Frees the owned components now, newest first; a derived class calls it
    // when they must go before its own resources.
    void DestroyComponents();

private:
    void Remove(TComponent* c);

    String name_;
    TComponent* owner_;
    bool loading_ = false;
    std::vector<TComponent*> components_;
};

enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The held keys and buttons of a mouse event.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState& operator<<(TShiftStateItem item) {
        bits_ = static_cast<std::uint8_t>(bits_ | (1u << item));
        return *this;
    }
    bool operator==(const TShiftState& o) const { return bits_ == o.bits_; }

private:
    std::uint8_t bits_ = 0;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Where an exception that escaped a handler is reported; called inside the
// catch, so the sink may rethrow to see it. The application installs it.
using TExceptionSink = std::function<void(TObject* Sender)>;
void SetExceptionSink(TExceptionSink sink);

// Every bound event runs through here: an exception that escapes the handler
// goes to the sink, and the caller (Qt) never sees it.
void DispatchEvent(TObject* Sender, const std::function<void()>& call) noexcept;

// The window's handler `handler`, bound to the window, as an event of the
// handler's own type: what a window's layout binds its events with.
template <class F, class... Args>
std::function<void(Args...)> Bind(F* self, void (F::*handler)(Args...)) {
    return [self, handler](Args... args) { (self->*handler)(args...); };
}

template <class Event, class... Args>
void FireEvent(const Event& event, TObject* Sender, Args... args) {
    if (event)
        DispatchEvent(Sender, [&] { event(Sender, args...); });
}

} // namespace vcl
