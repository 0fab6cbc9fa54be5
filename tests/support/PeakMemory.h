#pragma once

// How far this process's peak memory rose over a stretch of a test: the
// peak is reset when the object is made (Linux keeps it per process, and
// lets a process reset its own), and compared with the memory in use then.
// Only the kernel's figures are read, so what any allocator does counts.

#include <QByteArray>
#include <QFile>

#include <sys/mman.h>

namespace PeakMemory {

// AddressSanitizer keeps freed memory in quarantine and adds shadow memory
// beside every allocation, so under it the kernel's figures say nothing of
// what the program itself holds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// A figure of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 when it
// cannot be read.
inline qint64 statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class Growth
{
public:
    Growth()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        mReset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        refs.close();
        mStartKb = statusKb("VmRSS");
        mStartSizeKb = statusKb("VmSize");
    }
    // False when the peak could not be reset, or the build is sanitized:
    // the growth is then unknown.
    bool measurable() const { return !kSanitized && mReset && mStartKb >= 0; }
    qint64 megabytes() const { return (statusKb("VmHWM") - mStartKb) / 1024; }
    // How far the address space grew beyond its size at the start: memory
    // reserved but never touched (a vector's reserve) counts here, not
    // above. The peak of the address space cannot be reset, so this is
    // only meaningful while the stretch reserves more than any earlier one.
    qint64 reservedMegabytes() const { return (statusKb("VmPeak") - mStartSizeKb) / 1024; }

private:
    bool mReset = false;
    qint64 mStartKb = -1;
    qint64 mStartSizeKb = -1;
};

// How far this process's address space grows over a stretch: memory
// reserved counts even when it is never touched (a buffer asked for at the
// size of a bound rather than of what is read). The kernel's peak cannot be
// reset, so the space is first taken up to the peak seen so far by a
// reservation that costs no memory; any growth after that raises the peak.
class AddressSpaceGrowth
{
public:
    AddressSpaceGrowth()
    {
        const qint64 peakKb = statusKb("VmPeak");
        const qint64 sizeKb = statusKb("VmSize");
        if (peakKb > sizeKb && sizeKb >= 0) {
            mHoldBytes = size_t(peakKb - sizeKb + 1024) * 1024;
            mHold = ::mmap(nullptr, mHoldBytes, PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (mHold == MAP_FAILED)
                mHold = nullptr;
        }
        mStartKb = statusKb("VmSize");
        mMeasurable = mStartKb >= 0 && (peakKb <= sizeKb || mHold);
    }
    ~AddressSpaceGrowth()
    {
        if (mHold)
            ::munmap(mHold, mHoldBytes);
    }
    AddressSpaceGrowth(const AddressSpaceGrowth &) = delete;
    AddressSpaceGrowth &operator=(const AddressSpaceGrowth &) = delete;

    bool measurable() const { return mMeasurable; }
    qint64 megabytes() const { return (statusKb("VmPeak") - mStartKb) / 1024; }

private:
    void *mHold = nullptr;
    size_t mHoldBytes = 0;
    qint64 mStartKb = -1;
    bool mMeasurable = false;
};

} // namespace PeakMemory
