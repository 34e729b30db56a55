/*
 * Answers network-command datagrams on a localhost UDP socket owned by its own thread, from work
 * RAM and settings that the test thread changes between calls. Every setter, getter and answer()
 * takes the same mutex, so the test thread and the socket thread never touch the state at once.
 * answer() logs the datagram, takes the fault that troubleFor() picks for it, builds the reply
 * from the command words, and only then bends or drops that reply by the fault.
 */
#include "FakeRetroArch.h"

#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// Work RAM is 128 KiB; the *_MEMORY commands address it on the bus starting at WramBus.
constexpr int WramSize = 0x20000;
constexpr int WramBus = 0x7E0000;

// RetroArch's way of showing bytes: " 0A 1B".
QByteArray HexPairs(const QByteArray &bytes)
{
    QByteArray text;
    for (const char byte : bytes)
        text += ' ' + QByteArray::number(static_cast<quint8>(byte), 16).rightJustified(2, '0').toUpper();
    return text;
}

}  // namespace

FakeRetroArch::FakeRetroArch()
{
    workRam_.resize(WramSize);
    for (int i = 0; i < WramSize; ++i)
        workRam_[i] = static_cast<char>(i & 0xFF);
    // start() runs run() on the new thread; the semaphore below holds the constructor until the
    // port is known, so port() is valid as soon as construction ends.
    start();
    bound_.acquire();  // run() has bound the socket and set port_
}

FakeRetroArch::~FakeRetroArch()
{
    // quit() ends the exec() loop in run(); wait() joins the thread, and the socket is destroyed
    // with run()'s frame.
    quit();
    wait();
}

void FakeRetroArch::run()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        qFatal("the fake RetroArch could not bind a port");
    // The socket is the connection's context, so the lambda runs on this thread's event loop.
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this, &socket] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QByteArray reply = answer(datagram.data());
            if (!reply.isEmpty())
                socket.writeDatagram(reply, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        }
    });
    port_ = socket.localPort();
    bound_.release();
    exec();
}

void FakeRetroArch::setVersionAnswer(const QByteArray &answer)
{
    const QMutexLocker lock(&mutex_);
    versionAnswer_ = answer;
}

void FakeRetroArch::setContent(const QByteArray &content)
{
    const QMutexLocker lock(&mutex_);
    content_ = content;
}

void FakeRetroArch::setPaused(bool paused)
{
    const QMutexLocker lock(&mutex_);
    paused_ = paused;
}

void FakeRetroArch::setAchievements(bool on)
{
    const QMutexLocker lock(&mutex_);
    achievements_ = on;
}

void FakeRetroArch::setMemoryMap(bool on)
{
    const QMutexLocker lock(&mutex_);
    memoryMap_ = on;
}

void FakeRetroArch::setReadOnly(bool on)
{
    const QMutexLocker lock(&mutex_);
    readOnly_ = on;
}

void FakeRetroArch::setKept(const QSet<int> &offsets)
{
    const QMutexLocker lock(&mutex_);
    kept_ = offsets;
}

void FakeRetroArch::addTrouble(const Trouble &trouble)
{
    const QMutexLocker lock(&mutex_);
    troubles_.append(trouble);
}

bool FakeRetroArch::paused() const
{
    const QMutexLocker lock(&mutex_);
    return paused_;
}

QByteArray FakeRetroArch::workRam() const
{
    const QMutexLocker lock(&mutex_);
    return workRam_;
}

QList<QByteArray> FakeRetroArch::received() const
{
    const QMutexLocker lock(&mutex_);
    return received_;
}

std::optional<FakeRetroArch::Fault> FakeRetroArch::troubleFor(const QByteArray &datagram)
{
    // Matching is by prefix, so a command of "READ_" covers both kinds of read. A times of -1 is
    // never counted down and so never runs out.
    for (Trouble &trouble : troubles_) {
        if (datagram.startsWith(trouble.command) && trouble.times != 0) {
            if (trouble.times > 0)
                --trouble.times;
            return trouble.fault == Fault::None ? std::nullopt : std::optional(trouble.fault);
        }
    }
    return std::nullopt;
}

QByteArray FakeRetroArch::answer(const QByteArray &datagram)
{
    const QMutexLocker lock(&mutex_);
    // Every datagram is logged before any fault applies, lost ones included.
    received_.append(datagram);
    const std::optional<Fault> fault = troubleFor(datagram);
    const QList<QByteArray> words = datagram.split(' ');
    const QByteArray &name = words.front();

    // Neither command is answered. A Lost fault or an empty content makes them change nothing.
    if (name == "PAUSE_TOGGLE" || name == "WRITE_CORE_RAM") {
        if (fault == Fault::Lost || content_.isEmpty())
            return {};
    }
    if (name == "PAUSE_TOGGLE") {
        paused_ = !paused_;
        return {};
    }

    QByteArray reply;
    if (name == "VERSION") {
        reply = versionAnswer_;
    } else if (name == "GET_STATUS") {
        reply = content_.isEmpty() ? QByteArrayLiteral("GET_STATUS CONTENTLESS")
                                   : "GET_STATUS " + QByteArray(paused_ ? "PAUSED " : "PLAYING ") + content_ + '\n';
    } else if (words.size() >= 3) {
        const bool ram = name.endsWith("_RAM");
        const int address = words[1].toInt(nullptr, 16);
        // The RAM commands take a work-RAM offset; the memory commands take a bus address. For
        // example, READ_CORE_MEMORY 7E0010 4 gives offset 0x10 and the answer " 10 11 12 13" from
        // the starting fill.
        const int offset = ram ? address : address - WramBus;
        const bool reachable = !content_.isEmpty() && (ram ? achievements_ : memoryMap_);
        const QByteArray echo = name + ' ' + words[1];
        if (name.startsWith("READ_")) {
            const int count = words[2].toInt();
            if (!reachable)
                reply = echo + (ram ? " -1\n" : " -1 no memory map defined\n");
            else if (offset >= 0 && offset + count <= WramSize)
                reply = echo + HexPairs(workRam_.mid(offset, count)) + '\n';
        } else {
            const qsizetype count = words.size() - 2;
            const bool writable = reachable && !(readOnly_ && !ram);
            if (writable && offset >= 0 && offset + count <= WramSize) {
                for (qsizetype i = 0; i < count; ++i) {
                    // Kept offsets are skipped, but the count still includes them.
                    if (!kept_.contains(int(offset + i)))
                        workRam_[offset + i] = static_cast<char>(words[2 + i].toInt(nullptr, 16));
                }
            }
            // WRITE_CORE_RAM gets no reply; a memory write echoes the number of bytes it was
            // given.
            if (!ram)
                reply = echo + (writable ? ' ' + QByteArray::number(count) + '\n' : QByteArray(" -1 descriptor data is readonly\n"));
        }
    }
    // Faults bend only replies that exist, so a Lost fault on an unanswered command changes
    // nothing here.
    if (!fault || reply.isEmpty())
        return reply;
    switch (*fault) {
    case Fault::None:
        return reply;
    case Fault::Lost:
        return {};
    case Fault::CutShort:
        // Drops the last " hh" and keeps the newline: "… 00 01\n" becomes "… 00\n".
        return reply.left(reply.size() - 4) + '\n';
    case Fault::OneByteLong:
        return reply.left(reply.size() - 1) + " 5A\n";
    case Fault::BadHex:
        // Replaces the last hex digit: "… 01\n" becomes "… 0G\n".
        return reply.left(reply.size() - 2) + "G\n";
    case Fault::OtherAddress:
        // Only the address echoed after the command name is changed to 1.
        return reply.replace(' ' + words[1] + ' ', " 1 ");
    }
    return reply;
}
