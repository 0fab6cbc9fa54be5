/*
 * Each connection is counted and its socket watched by onReadyRead, which gathers bytes in a
 * property on the socket until a head and its Content-Length body have come; the request is then
 * recorded and the next queued answer taken. answer picks the way to respond: sendFrom writes at
 * once or piece by piece on timers, and sendEndless tops the socket up each time it drains. The
 * idle timer restarts with every connection and closes the listener when it runs out. Timers and
 * lambdas reach a socket only through a QPointer, since a socket deletes itself once disconnected.
 */
#include "LoopbackServer.h"

#include "HangLimit.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>

namespace {
// The socket property where a request's bytes wait between readyRead signals, so each connection
// keeps its own partial request without a map in the server.
const char kBuffer[] = "pelkarRequestBuffer";
}

LoopbackServer::Answer LoopbackServer::reply(const QByteArray &bytes, int delayMs)
{
    Answer a;
    a.bytes = bytes;
    a.delayMs = delayMs;
    return a;
}

LoopbackServer::Answer LoopbackServer::split(const QByteArray &bytes, int packetSize, int gapMs)
{
    Answer a = reply(bytes);
    a.packetSize = packetSize;
    a.packetGapMs = gapMs;
    return a;
}

LoopbackServer::Answer LoopbackServer::closeWithoutReply()
{
    Answer a;
    a.kind = Answer::CloseWithoutReply;
    return a;
}

LoopbackServer::Answer LoopbackServer::reset()
{
    Answer a;
    a.kind = Answer::Reset;
    return a;
}

LoopbackServer::Answer LoopbackServer::partial(const QByteArray &bytes)
{
    Answer a = reply(bytes);
    a.holdOpen = true;
    return a;
}

LoopbackServer::Answer LoopbackServer::endless(const QByteArray &bytes, qint64 limit)
{
    Answer a = reply(bytes);
    a.kind = Answer::Endless;
    a.endlessLimit = limit;
    return a;
}

LoopbackServer::Answer LoopbackServer::stall()
{
    Answer a;
    a.kind = Answer::Stall;
    return a;
}

QByteArray LoopbackServer::http(int status, const QByteArray &body)
{
    return "HTTP/1.0 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
            + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
}

QByteArray LoopbackServer::tagged(const QByteArray &text)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + text;
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent)
{
    connect(&mServer, &QTcpServer::newConnection, this, &LoopbackServer::onNewConnection);
    // Port 0 lets the system choose a free port; port() reads it back and is 0 when listening
    // failed.
    mServer.listen(QHostAddress::LocalHost, 0);
    // Stops by itself, whatever a test forgets.
    mIdle.setSingleShot(true);
    mIdle.setInterval(kHangMsecs);
    // Only the listener closes: sockets already open are left as they are.
    connect(&mIdle, &QTimer::timeout, this, [this] { mServer.close(); });
    mIdle.start();
}

LoopbackServer::~LoopbackServer()
{
    mServer.close();
}

quint16 LoopbackServer::refusedPort()
{
    // Listens on a free port and closes it at once, so the returned port has nothing behind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::onNewConnection()
{
    // One newConnection signal may stand for several connections, so all pending ones are taken;
    // each restarts the idle timer.
    while (QTcpSocket *socket = mServer.nextPendingConnection()) {
        mIdle.start();
        ++mConnections;
        // Owned by the server, so sockets still open go with it; a disconnect deletes them sooner.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    socket->setProperty(kBuffer, buffer);
    // For "POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello" the head ends at 34, and the request
    // is whole once 34 + 4 + 5 = 43 bytes are here.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    qsizetype length = 0;
    // Lines split on '\n' keep their '\r', which trimmed() drops; mid(15) skips "content-length:".
    // A head without the field means no body.
    for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length)
        return;
    // The next request on this socket starts from an empty buffer.
    socket->setProperty(kBuffer, QByteArray());
    mRequests.append(buffer.left(headEnd + 4 + length));
    // A request nobody scripted an answer for is closed without a reply.
    const Answer a = mAnswers.isEmpty() ? closeWithoutReply() : mAnswers.takeFirst();
    QPointer<QTcpSocket> guard(socket);
    // An endless answer starts at once whatever its delay; a delayed one is timed on the socket,
    // so it dies with it.
    if (a.delayMs > 0 && a.kind != Answer::Endless)
        QTimer::singleShot(a.delayMs, socket, [this, guard, a] {
            if (guard)
                answer(guard, a);
        });
    else
        answer(socket, a);
}

void LoopbackServer::answer(QTcpSocket *socket, const Answer &a)
{
    switch (a.kind) {
    case Answer::Reply:
        sendFrom(socket, a.bytes, a.packetSize, a.packetGapMs, a.holdOpen);
        break;
    case Answer::CloseWithoutReply:
        socket->disconnectFromHost();
        break;
    case Answer::Reset: {
        // A zero linger time makes the close send a reset instead of a FIN.
        linger l{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
        // The socket is also deleted here.
        socket->abort();
        socket->deleteLater();
        break;
    }
    // Nothing is sent; the connection lasts until the peer closes it or the server goes.
    case Answer::Stall:
        break;
    case Answer::Endless:
        sendEndless(socket, a);
        break;
    }
}

void LoopbackServer::sendEndless(QTcpSocket *socket, const Answer &a)
{
    // Little is queued at a time, so that the server's own buffers (in the
    // test's process) stay small whatever the peer does with the reply.
    constexpr qint64 kQueued = 256 * 1024;
    const QByteArray filler = QByteArray("<line of a reply that never ends>\n").repeated(2048);
    // Shared so that every copy of the lambdas below sees the same count and stop flag.
    auto sent = std::make_shared<qint64>(0);
    auto stopped = std::make_shared<bool>(false);
    QPointer<QTcpSocket> guard(socket);
    // The flag makes the hang-up happen once, however often more() runs afterwards.
    const auto stop = [guard, stopped] {
        if (*stopped || !guard)
            return;
        *stopped = true;
        guard->disconnectFromHost();
    };
    const auto more = [guard, sent, stopped, filler, limit = a.endlessLimit, stop] {
        if (*stopped || !guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        // The filler is 34 bytes times 2048, 69632; from an empty queue four are written (278528)
        // before the queue passes 256 KiB.
        while (guard->bytesToWrite() < kQueued && *sent < limit) {
            guard->write(filler);
            *sent += filler.size();
        }
        if (*sent >= limit)
            stop();
    };
    // Each drained write tops the queue up again; the socket as context ends the connection with
    // it.
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    socket->write(a.bytes);
    // bytesWritten only follows a write, so the first top-up is done here.
    more();
}

void LoopbackServer::sendFrom(QTcpSocket *socket, QByteArray bytes, int packetSize, int gapMs,
                              bool holdOpen)
{
    // Without a packet size, or when the bytes fit in one, they go in a single write;
    // disconnectFromHost waits for queued bytes before it closes.
    if (packetSize <= 0 || bytes.size() <= packetSize) {
        socket->write(bytes);
        if (!holdOpen)
            socket->disconnectFromHost();
        return;
    }
    // With 100 bytes and pieces of 40: 40 now, 40 after the gap, then the last 20 take the
    // single-write branch above and the close.
    socket->write(bytes.left(packetSize));
    socket->flush();
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(gapMs, socket, [this, guard, rest = bytes.mid(packetSize), packetSize, gapMs, holdOpen] {
        if (guard)
            sendFrom(guard, rest, packetSize, gapMs, holdOpen);
    });
}
