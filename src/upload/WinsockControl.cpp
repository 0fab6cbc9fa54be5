/*
 * A TCP client over a non-blocking POSIX socket, driven by two QSocketNotifiers on the caller's
 * event loop. ConnectTo either parses a literal address or looks the host up, and connectAddress
 * then opens the socket. The write notifier first reports that the connect has finished and
 * afterwards drains the queue that SendData fills. The read notifier fills mIn up to kReadBlock
 * and then pauses until GetData takes the bytes. releaseSocket bumps mGeneration, and every
 * deferred callback or emit that could outlive its socket checks that number before touching any
 * state.
 */
#include "upload/WinsockControl.h"

#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Maps an errno value to the Windows Sockets number carried by Error. EPIPE counts as a reset and
// ENETDOWN as unreachable; any value not listed, for example EACCES from socket(), is reported as
// 10053.
int winsockNumber(int err)
{
    switch (err) {
    case ECONNREFUSED:
        return WinsockControl::WSAECONNREFUSED;
    case ETIMEDOUT:
        return WinsockControl::WSAETIMEDOUT;
    case ECONNRESET:
    case EPIPE:
        return WinsockControl::WSAECONNRESET;
    case ENETUNREACH:
    case ENETDOWN:
        return WinsockControl::WSAENETUNREACH;
    case EHOSTUNREACH:
        return WinsockControl::WSAEHOSTUNREACH;
    case EADDRNOTAVAIL:
        return WinsockControl::WSAEADDRNOTAVAIL;
    default:
        return WinsockControl::WSAECONNABORTED;
    }
}

} // namespace

WinsockControl::WinsockControl(QObject *parent) : QObject(parent) {}

WinsockControl::~WinsockControl()
{
    // releaseSocket emits nothing, so destruction raises no signal.
    releaseSocket();
}

QString WinsockControl::ErrorText(int number)
{
    switch (number) {
    case WSAEADDRNOTAVAIL:
        return QStringLiteral("Address not available from the local machine");
    case WSAENETUNREACH:
        return QStringLiteral("Network is unreachable");
    case WSAECONNABORTED:
        return QStringLiteral("Connection is aborted due to timeout or other failure");
    case WSAECONNRESET:
        return QStringLiteral("The connection is reset by remote side");
    case WSAETIMEDOUT:
        return QStringLiteral("Attempt to connect timed out without establishing a connection");
    case WSAECONNREFUSED:
        return QStringLiteral("Connection is forcefully rejected");
    case WSAEHOSTUNREACH:
        return QStringLiteral("Host is unreachable");
    case WSAHOST_NOT_FOUND:
        return QStringLiteral("Authoritative answer: Host not found");
    case WSATRY_AGAIN:
        return QStringLiteral("Non-Authoritative answer: Host not found");
    case WSANO_DATA:
        return QStringLiteral("Valid name, no data record of requested type");
    default:
        return QStringLiteral("Socket error");
    }
}

int WinsockControl::LocalPort() const
{
    // Reads the bound address back from the kernel and converts the port from network order; gives
    // 0 when there is no socket, the call fails or the family is neither IPv4 nor IPv6.
    if (mFd < 0)
        return 0;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(mFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    return 0;
}

void WinsockControl::ConnectTo(const QString &host, int port)
{
    // Bumps mGeneration, so a look-up or queued failure from an earlier attempt finds its
    // generation stale and does nothing.
    CloseSocket();
    mRemoteHost = host;
    mRemotePort = port;
    QHostAddress literal;
    // A literal address skips the look-up; mRemoteHost still keeps the text as passed, blanks
    // included.
    if (literal.setAddress(host.trimmed())) {
        connectAddress(literal);
        return;
    }
    mState = sckResolvingHost;
    const quint64 generation = mGeneration;
    QHostInfo::lookupHost(host.trimmed(), this, [this, generation](const QHostInfo &info) {
        // A close or a new ConnectTo during the look-up changes mGeneration, and the result is
        // then dropped.
        if (generation != mGeneration || mState != sckResolvingHost)
            return;
        // HostNotFound gives 11001, any other look-up error 11002, and a successful look-up with
        // no addresses 11004.
        if (info.error() == QHostInfo::HostNotFound) {
            fail(WSAHOST_NOT_FOUND);
            return;
        }
        if (info.error() != QHostInfo::NoError) {
            fail(WSATRY_AGAIN);
            return;
        }
        const QList<QHostAddress> addresses = info.addresses();
        if (addresses.isEmpty()) {
            fail(WSANO_DATA);
            return;
        }
        // IPv4 first: the upload servers have always been reached that way.
        for (const QHostAddress &a : addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                connectAddress(a);
                return;
            }
        }
        // With no IPv4 address, the first address is used whatever its protocol.
        connectAddress(addresses.first());
    });
}

void WinsockControl::connectAddress(const QHostAddress &address)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    // Any address that is not IPv6 is written as IPv4.
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *a6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(quint16(mRemotePort));
        const Q_IPV6ADDR ip = address.toIPv6Address();
        memcpy(&a6->sin6_addr, &ip, sizeof ip);
        length = sizeof *a6;
    } else {
        auto *a4 = reinterpret_cast<sockaddr_in *>(&storage);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(quint16(mRemotePort));
        a4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *a4;
    }
    // Non-blocking, so connect returns EINPROGRESS and its outcome shows up as writability.
    mFd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mFd < 0) {
        fail(winsockNumber(errno));
        return;
    }
    mState = sckConnecting;
    // Created disabled: nothing is read before the connection is up. The write notifier starts
    // enabled and fires when the connect finishes, whether it succeeds or fails.
    mReadNotifier = new QSocketNotifier(mFd, QSocketNotifier::Read, this);
    mReadNotifier->setEnabled(false);
    connect(mReadNotifier, &QSocketNotifier::activated, this, &WinsockControl::onReadable);
    mWriteNotifier = new QSocketNotifier(mFd, QSocketNotifier::Write, this);
    connect(mWriteNotifier, &QSocketNotifier::activated, this, &WinsockControl::onWritable);
    // Even an immediate success is reported from the event loop, so that
    // Connect never arrives inside ConnectTo.
    if (::connect(mFd, reinterpret_cast<sockaddr *>(&storage), length) != 0
        && errno != EINPROGRESS) {
        const int err = errno;
        // Reported from the event loop too, like every other outcome.
        const quint64 generation = mGeneration;
        QMetaObject::invokeMethod(
                this,
                [this, generation, err] {
                    if (generation == mGeneration)
                        fail(winsockNumber(err));
                },
                Qt::QueuedConnection);
        // Keeps onWritable from seeing the failed socket before the queued fail runs; the state
        // stays sckConnecting until then.
        mWriteNotifier->setEnabled(false);
    }
}

void WinsockControl::fail(int number)
{
    // Released before emitting, so an Error handler may call ConnectTo at once and its new state
    // replaces sckError.
    releaseSocket();
    mState = sckError;
    emit Error(number, ErrorText(number));
}

void WinsockControl::onWritable()
{
    if (mState == sckConnecting) {
        // SO_ERROR holds the outcome of the non-blocking connect: 0 means connected, ECONNREFUSED
        // becomes 10061, and so on.
        int err = 0;
        socklen_t length = sizeof err;
        ::getsockopt(mFd, SOL_SOCKET, SO_ERROR, &err, &length);
        if (err != 0) {
            fail(winsockNumber(err));
            return;
        }
        mState = sckConnected;
        // Stays on only when SendData queued bytes while the connect was still under way.
        mWriteNotifier->setEnabled(!mOut.isEmpty());
        mReadNotifier->setEnabled(true);
        emit Connect();
        return;
    }
    if (mState != sckConnected)
        return;
    // Sends until the kernel stops taking bytes (EAGAIN) and retries after EINTR. MSG_NOSIGNAL
    // turns a peer that has gone away into EPIPE (10054) instead of a process signal.
    while (mOutDone < mOut.size()) {
        const ssize_t n = ::send(mFd, mOut.constData() + mOutDone, size_t(mOut.size() - mOutDone),
                                 MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            fail(winsockNumber(errno));
            return;
        }
        mOutDone += n;
        mSentTotal += n;
    }
    // The SendProgress handler may close or replace the socket, and mOut must then not be touched.
    const quint64 generation = mGeneration;
    // Totals run across every SendData on one connection. For example, with 100000 bytes queued
    // and 65536 taken, this reports (65536, 100000); a later wake reports (100000, 100000) and is
    // followed by SendComplete.
    emit SendProgress(mSentTotal, mQueuedTotal);
    if (generation != mGeneration)
        return;
    if (mOutDone >= mOut.size()) {
        mOut.clear();
        mOutDone = 0;
        mWriteNotifier->setEnabled(false);
        emit SendComplete();
    }
}

void WinsockControl::onReadable()
{
    if (mState != sckConnected)
        return;
    // One block at a time, and none while the last is still untaken: a
    // server that sends without a pause can never make a block larger than
    // this, and the event loop (a cancel, a terminate signal, the watchdog)
    // runs between blocks. The notifier fires again while data is waiting.
    if (mIn.size() >= kReadBlock) {
        mReadNotifier->setEnabled(false);
        return;
    }
    bool closed = false;
    int err = 0;
    qint64 got = 0;
    char buffer[16384];
    // Never reads past kReadBlock. With 60000 bytes held, for example, room is min(16384, 5536) =
    // 5536.
    while (mIn.size() < kReadBlock) {
        const size_t room = size_t(std::min<qsizetype>(qsizetype(sizeof buffer),
                                                       kReadBlock - mIn.size()));
        const ssize_t n = ::recv(mFd, buffer, room, 0);
        if (n > 0) {
            mIn.append(buffer, n);
            got += n;
            continue;
        }
        // recv returning 0 is an orderly close. EAGAIN only means the socket is drained; any other
        // errno is kept and acted on after the data is handed on.
        if (n == 0) {
            closed = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            err = errno;
        }
        break;
    }
    const quint64 generation = mGeneration;
    // Bytes are reported before a close or an error, so the handler still gets the last data the
    // server sent.
    if (got > 0) {
        emit DataArrival(mIn.size());
        // The handler may have closed the socket or started a new one.
        if (generation != mGeneration)
            return;
    }
    if (err != 0) {
        fail(winsockNumber(err));
    } else if (closed) {
        // The descriptor stays open in sckClosing until CloseSocket or a new ConnectTo releases
        // it.
        mReadNotifier->setEnabled(false);
        mWriteNotifier->setEnabled(false);
        mState = sckClosing;
        emit Close();
    } else if (mIn.size() >= kReadBlock) {
        // Untaken: read on once GetData has taken it.
        mReadNotifier->setEnabled(false);
    }
}

void WinsockControl::SendData(const QByteArray &bytes)
{
    // While connecting, the bytes wait in mOut; onWritable turns the write notifier on after
    // Connect if any are queued.
    if (mState != sckConnected && mState != sckConnecting)
        return;
    mOut += bytes;
    mQueuedTotal += bytes.size();
    if (mState == sckConnected)
        mWriteNotifier->setEnabled(true);
}

QByteArray WinsockControl::GetData()
{
    // Taking the bytes lets reading resume. Because releaseSocket leaves mIn alone, bytes received
    // before an Error or a Close can still be taken afterwards.
    if (mState == sckConnected && mReadNotifier)
        mReadNotifier->setEnabled(true);
    return std::exchange(mIn, QByteArray());
}

void WinsockControl::CloseSocket()
{
    releaseSocket();
    mState = sckClosed;
    // Cleared here and not in releaseSocket, so only an explicit close or a new ConnectTo discards
    // unread data.
    mIn.clear();
}

void WinsockControl::releaseSocket()
{
    // Bumped first, so any emit still running further up the stack sees the change when it
    // returns.
    ++mGeneration;
    // The notifiers may be the ones whose signal is running: disabled now,
    // deleted once control is back in the event loop.
    for (QSocketNotifier **n : {&mReadNotifier, &mWriteNotifier}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    mOut.clear();
    mOutDone = 0;
    mSentTotal = 0;
    mQueuedTotal = 0;
}
