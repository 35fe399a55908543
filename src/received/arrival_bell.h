#pragma once

namespace velbrin {

// Tells the reader of the received queues that something came, so that it need not look on a
// timer while nothing does: a descriptor (an eventfd) that becomes readable when rung. ring()
// only writes eight bytes, without a lock or an allocation, so a real-time thread may call it.
class ArrivalBell
{
public:
    ArrivalBell();
    ~ArrivalBell();
    ArrivalBell(const ArrivalBell &) = delete;
    ArrivalBell &operator=(const ArrivalBell &) = delete;

    // Readable once rung, until cleared; -1 when the system gave none.
    int descriptor() const { return m_descriptor; }
    // Any thread.
    void ring() const;
    // The reader, before it looks once more and sleeps.
    void clear() const;

private:
    int m_descriptor = -1;
};

} // namespace velbrin
