#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Hands the events of one object to a function before the object sees them; the function
// returns true for an event it took. Lives as a child of that object.
class EventHook : public QObject
{
public:
    EventHook(QObject *target, std::function<bool(QEvent *)> handler)
        : QObject(target), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};
