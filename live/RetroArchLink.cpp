/*
 * Talks to RetroArch over one UDP socket. open sends VERSION, GET_STATUS and a one-byte work-RAM
 * probe together, then remembers the game and whether READ_CORE_RAM or READ_CORE_MEMORY works
 * (game_, access_, open_), and may also read the asked ranges; later reads, pauses and writes
 * require that state. askAll waits for answers: it matches each incoming datagram to the request
 * whose check accepts it and resends on time-out or on a malformed answer, up to timing_.tries
 * sends. writeWorkRam pauses a playing game, writes the changed runs with a read-back for each,
 * then resumes it.
 */
#include "live/RetroArchLink.h"

#include "live/RetroArchAnswers.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>
#include <QVersionNumber>

#include <algorithm>
#include <utility>

namespace {

using Kind = LiveOutcome::Kind;

// Between two GET_STATUS while a pause or resume takes effect, so as not to flood RetroArch
// within one frame.
constexpr int StatusPollMs = 5;

// The oldest RetroArch the link was tried on.
const QVersionNumber OldestKnownVersion(1, 14);

QString Seconds(int ms)
{
    // Three significant digits: 1500 ms gives "1.5 seconds".
    return QStringLiteral("%1 seconds").arg(ms / 1000.0, 0, 'g', 3);
}

// The runs of bytes where after differs from before, none longer than one write.
QList<std::pair<int, int>> ChangedRuns(const QByteArray &before, const QByteArray &after)
{
    // Both arrays must hold at least WorkRamSize bytes; the callers check their sizes first.
    QList<std::pair<int, int>> runs;
    for (int i = 0; i < WorkRamSize;) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        const int start = i;
        // A run ends at the first equal byte or after 512 bytes, and the next run starts right
        // there: 700 changed bytes from 0x100 give (0x100, 512) and (0x300, 188).
        while (i < WorkRamSize && i - start < MaxWriteBytes && before[i] != after[i])
            ++i;
        runs.append({start, i - start});
    }
    return runs;
}

// The pieces of the ranges, each one read, in batches asked for together: their answers add up to
// no more than one read's, so that the socket holds every answer until it is taken. None when a
// range does not lie in work RAM.
std::optional<QList<QList<std::pair<int, int>>>> Batches(const QList<std::pair<int, int>> &ranges)
{
    // Starts with one empty batch, so an empty range list yields one empty batch, not none.
    // readRanges then asks only GET_STATUS.
    QList<QList<std::pair<int, int>>> batches{{}};
    int batchBytes = 0;
    for (const auto &[offset, length] : ranges) {
        // The same test badRanges repeats to word its message.
        if (offset < 0 || length <= 0 || offset + length > WorkRamSize)
            return std::nullopt;
        // A range longer than one read is cut into 16384-byte pieces: all of work RAM gives eight
        // pieces.
        for (int from = offset; from < offset + length; from += MaxReadBytes) {
            const int count = std::min(MaxReadBytes, offset + length - from);
            // A piece that would take the batch past 16384 bytes starts a new batch: ranges of
            // 10000 and 8000 bytes go into two batches.
            if (batchBytes + count > MaxReadBytes) {
                batches.append(QList<std::pair<int, int>>());
                batchBytes = 0;
            }
            batches.back().append({from, count});
            batchBytes += count;
        }
    }
    return batches;
}

}  // namespace

QString RetroArchNetworkCommandsHelp(quint16 port)
{
    return QStringLiteral("Turn on RetroArch's network commands: Settings > Network > Network Commands, "
                          "port %1 (in retroarch.cfg: network_cmd_enable = \"true\", network_cmd_port = \"%1\"), "
                          "then restart RetroArch and load the game.")
        .arg(port);
}

RetroArchLink::RetroArchLink(RetroArchAddress address, RetroArchTiming timing)
    : address_(std::move(address)), timing_(timing)
{
}

RetroArchLink::~RetroArchLink() = default;

LiveOutcome RetroArchLink::failure(Kind kind, const QString &message) const
{
    LiveOutcome outcome;
    outcome.kind = kind;
    outcome.message = message;
    return outcome;
}

LiveOutcome RetroArchLink::connectSocket()
{
    // The socket is made once and kept, so the host is looked up only on the first call.
    if (socket_)
        return {};
    QHostAddress peer;
    // setAddress accepts a literal IPv4 or IPv6 address; only a name goes through the blocking
    // lookup.
    if (!peer.setAddress(address_.host)) {
        const QHostInfo found = QHostInfo::fromName(address_.host);
        const QList<QHostAddress> addresses = found.addresses();
        if (addresses.isEmpty())
            return failure(Kind::NoAnswer, QStringLiteral("No computer called \"%1\" was found (%2).").arg(address_.host, found.errorString()));
        // RetroArch listens on IPv4.
        peer = addresses.front();
        // The first IPv4 address wins; without one, the first address found is used.
        for (const QHostAddress &candidate : addresses) {
            if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                peer = candidate;
                break;
            }
        }
    }
    auto socket = std::make_unique<QUdpSocket>();
    const bool ipv6 = peer.protocol() == QAbstractSocket::IPv6Protocol;
    // Binds to any local address of the peer's family on a port the system picks, and answers come
    // back to it.
    if (!socket->bind(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0))
        return failure(Kind::NoAnswer, QStringLiteral("No network socket could be opened: %1").arg(socket->errorString()));
    socket_ = std::move(socket);
    peer_ = std::make_unique<QHostAddress>(peer);
    return {};
}

LiveOutcome RetroArchLink::send(const QByteArray &datagram)
{
    // Each datagram is checked right here, even one built by this link; a refused one gives
    // BadRequest and nothing goes out.
    if (const QString unsafe = UnsafeDatagramReason(datagram); !unsafe.isEmpty())
        return failure(Kind::BadRequest, QStringLiteral("Quernwick did not send \"%1\" to RetroArch: %2.").arg(ShownAnswer(datagram), unsafe));
    // A datagram the system could not send is a lost one: the time-out follows.
    socket_->writeDatagram(datagram, *peer_, address_.port);
    return {};
}

LiveOutcome RetroArchLink::askAll(QList<Request> &requests, const std::function<bool()> &enough)
{
    // Late answers to earlier commands.
    while (socket_->hasPendingDatagrams())
        socket_->receiveDatagram();
    // For each request: how often it was sent, when its current wait ends, and its last malformed
    // answer. sends is compared with timing_.tries to stop resending.
    struct Progress {
        int sends = 0;
        QDeadlineTimer deadline;
        QByteArray unfit;  // the last answer this command judged malformed
    };
    QList<Progress> progress(requests.size());
    // Each send counts and restarts only that request's deadline.
    const auto sendAgain = [&](qsizetype i) {
        ++progress[i].sends;
        progress[i].deadline.setRemainingTime(timing_.answerMs);
        return send(requests[i].command);
    };
    // Every answered flag is cleared and every command sent before any answer is awaited, so a
    // reused list starts afresh.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        requests[i].answered = false;
        if (LiveOutcome sent = sendAgain(i); !sent.ok())
            return sent;
    }
    QByteArray unclaimed;  // the last answer from RetroArch no command took for its own
    // A malformed answer to this request, or failing that any answer no request took, makes the
    // failure NotUnderstood. Silence is LostConnection once this link has had any answer
    // (answered_), and NoAnswer before that.
    const auto gaveUp = [&](qsizetype i) {
        const QString name = CommandName(requests[i].command);
        const QByteArray &unfit = progress[i].unfit.isEmpty() ? unclaimed : progress[i].unfit;
        if (!unfit.isEmpty())
            return failure(Kind::NotUnderstood, QStringLiteral("RetroArch at %1 answered %2 with \"%3\", which Quernwick does not understand.")
                                                    .arg(address_.toString(), name, ShownAnswer(unfit)));
        // The whole wait: answerMs 500 and tries 3 give "1.5 seconds".
        const QString waited = Seconds(timing_.answerMs * timing_.tries);
        if (answered_)
            return failure(Kind::LostConnection, QStringLiteral("RetroArch at %1 stopped answering: nothing came back to %2 within %3.")
                                                     .arg(address_.toString(), name, waited));
        return failure(Kind::NoAnswer, QStringLiteral("Nothing came back to %1 from %2 within %3. Is RetroArch running there? %4")
                                           .arg(name, address_.toString(), waited, RetroArchNetworkCommandsHelp(address_.port)));
    };
    for (;;) {
        qsizetype waitingFor = -1;  // the unanswered command whose time runs out first
        for (qsizetype i = 0; i < requests.size(); ++i) {
            // The earliest deadline among the unanswered requests decides how long to wait next.
            if (!requests[i].answered && (waitingFor < 0 || progress[i].deadline < progress[waitingFor].deadline))
                waitingFor = i;
        }
        // Done when all are answered or when enough says so. enough is asked only between
        // datagrams, and it may end the wait with requests still unanswered; callers see those as
        // answered == false.
        if (waitingFor < 0 || (enough && enough()))
            return {};
        // When that deadline has passed, the command is sent again if it has sends left; after its
        // last send it gives up.
        if (progress[waitingFor].deadline.hasExpired()) {
            if (progress[waitingFor].sends == timing_.tries)
                return gaveUp(waitingFor);
            if (LiveOutcome sent = sendAgain(waitingFor); !sent.ok())
                return sent;
            continue;
        }
        // Waits no longer than the earliest deadline. A time-out loops back to the expiry check
        // above.
        if (!socket_->hasPendingDatagrams() && !socket_->waitForReadyRead(int(progress[waitingFor].deadline.remainingTime())))
            continue;
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        // Only datagrams from the peer's address and port count; an IPv4-mapped sender still
        // equals an IPv4 peer.
        const bool fromPeer = datagram.senderPort() == address_.port
                              && datagram.senderAddress().isEqual(*peer_, QHostAddress::ConvertV4MappedToIPv4);
        if (!fromPeer)
            continue;
        bool claimed = false;
        // The datagram is offered to the unanswered requests in list order. The first that accepts
        // it or finds it malformed claims it, so one datagram settles at most one request.
        for (qsizetype i = 0; i < requests.size() && !claimed; ++i) {
            if (requests[i].answered)
                continue;
            switch (requests[i].check(datagram.data())) {
            case AnswerFit::Good:
                requests[i].answer = datagram.data();
                // answered_ is kept for the whole link and shapes later time-out messages.
                requests[i].answered = answered_ = claimed = true;
                break;
            case AnswerFit::Malformed:
                // Perhaps cut short on the way: asked again at once.
                progress[i].unfit = datagram.data();
                claimed = true;
                // Malformed answers use up the same sends as time-outs.
                if (progress[i].sends == timing_.tries)
                    return gaveUp(i);
                if (LiveOutcome sent = sendAgain(i); !sent.ok())
                    return sent;
                break;
            case AnswerFit::NotForIt:
                break;
            }
        }
        if (!claimed)
            unclaimed = datagram.data();
    }
}

RetroArchLink::Request RetroArchLink::statusRequest()
{
    // Anything not starting "GET_STATUS " is left for the other requests.
    return {QByteArrayLiteral("GET_STATUS"), [](const QByteArray &candidate) {
                if (!candidate.startsWith("GET_STATUS "))
                    return AnswerFit::NotForIt;
                return ReadStatusAnswer(candidate) ? AnswerFit::Good : AnswerFit::Malformed;
            }};
}

RetroArchLink::Request RetroArchLink::readRequest(MemoryAccess access, int offset, int count)
{
    QByteArray command = ReadCommand(access, offset, count);
    // The echo runs up to the last space, so "READ_CORE_RAM 100 16" gives "READ_CORE_RAM 100 ".
    const QByteArray echo = command.left(command.lastIndexOf(' ') + 1);  // the name and the address
    // The check keeps count, so an answer with another number of bytes is Malformed and asked
    // again.
    return {std::move(command), [echo, count](const QByteArray &candidate) {
                if (!candidate.startsWith(echo))
                    return AnswerFit::NotForIt;
                const QByteArray body = AnswerBody(candidate, echo);
                return IsRefusal(body) || IsHexBytes(body, count) ? AnswerFit::Good : AnswerFit::Malformed;
            }};
}

LiveOutcome RetroArchLink::askStatus(StatusAnswer &status)
{
    QList<Request> requests{statusRequest()};
    if (LiveOutcome asked = askAll(requests); !asked.ok())
        return asked;
    // The check let through only answers that ReadStatusAnswer reads, so the dereference holds
    // once askAll succeeded.
    status = *ReadStatusAnswer(requests.front().answer);
    return {};
}

LiveOutcome RetroArchLink::judgeSameGame(const StatusAnswer &status) const
{
    // The game is compared with the one open remembered in game_.
    if (status.contentless)
        return failure(Kind::NoGame, QStringLiteral("RetroArch at %1 no longer runs a game (GET_STATUS answered CONTENTLESS); nothing was read or written.")
                                         .arg(address_.toString()));
    if (const QString other = OtherGame(game_, status.game); !other.isEmpty())
        return failure(Kind::OtherGame, QStringLiteral("RetroArch at %1 now runs %2; nothing was read or written. Open the running game again.")
                                            .arg(address_.toString(), other));
    return {};
}

LiveOutcome RetroArchLink::takeRead(const Request &read, int offset, QByteArray &bytes, QByteArray *refusal) const
{
    // The echo is rebuilt from the command the same way readRequest builds it.
    const QByteArray body = AnswerBody(read.answer, read.command.left(read.command.lastIndexOf(' ') + 1));
    if (IsRefusal(body)) {
        // Given refusal, a -1 is handed back so the caller can try another way; without it, a -1
        // is a failure.
        if (refusal) {
            *refusal = body;
            return {};
        }
        return failure(Kind::NotUnderstood, QStringLiteral("RetroArch at %1 refused %2 of work RAM at %3: it answered \"%4\".")
                                                .arg(address_.toString(), CommandName(read.command), BusAddress(offset), ShownAnswer(read.answer)));
    }
    // The check already made sure the body holds count hex pairs; fromHex skips the spaces, so "AB
    // CD" gives two bytes.
    bytes = QByteArray::fromHex(body);
    return {};
}

LiveOutcome RetroArchLink::open(const QList<std::pair<int, int>> &ranges, QByteArray *workRam)
{
    // Bad ranges are refused before anything is sent.
    const std::optional<QList<QList<std::pair<int, int>>>> batches = Batches(ranges);
    if (!batches)
        return badRanges(ranges);
    // Cleared first, so a failed open leaves reads and writes refused until an open succeeds.
    open_ = false;
    if (LiveOutcome connected = connectSocket(); !connected.ok())
        return connected;

    // Its version, what runs and whether READ_CORE_RAM reads it, asked in one frame.
    // READ_CORE_RAM needs a RetroArch built with achievements; READ_CORE_MEMORY, tried where it
    // answers -1, a core that gives RetroArch a memory map.
    static const QRegularExpression versionNumber(QStringLiteral("^[0-9]+(\\.[0-9]+)+\n?$"));
    // Every answer except VERSION's starts with its command's name and a space.
    static const QRegularExpression commandEcho(QStringLiteral("^[A-Z_]+ "));
    QList<Request> requests{{QByteArrayLiteral("VERSION"),
                             [](const QByteArray &candidate) {
                                 const QString text = QString::fromLatin1(candidate);
                                 // VERSION's answer has no echo, so it is known by its shape:
                                 // digits and dots with an optional newline.
                                 if (versionNumber.match(text).hasMatch())
                                     return AnswerFit::Good;
                                 // The answer to one of the other two.
                                 return commandEcho.match(text).hasMatch() ? AnswerFit::NotForIt : AnswerFit::Malformed;
                             }},
                            statusRequest(), readRequest(MemoryAccess::CoreRam, 0, 1)};
    // The ranges asked for, in the same frame when they fit one batch.
    constexpr qsizetype FirstRange = 3;
    // The ranges go along only when they fit one batch; otherwise readRanges reads them after
    // open.
    const bool readTogether = workRam && batches->size() == 1;
    if (readTogether) {
        for (const auto &[from, count] : batches->front())
            requests.append(readRequest(MemoryAccess::CoreRam, from, count));
    }
    // Empty until GET_STATUS is answered and read.
    const auto said = [&] { return requests[1].answered ? ReadStatusAnswer(requests[1].answer) : std::nullopt; };
    LiveOutcome asked = askAll(requests, [&] {
        const std::optional<StatusAnswer> status = said();
        // Stops waiting once VERSION and a status show no game or a system other than super_nes,
        // so the reads are not waited for. The checks below then report it.
        return requests[0].answered && status && (status->contentless || status->game.system != u"super_nes");
    });
    // Without VERSION, asked holds askAll's failure.
    if (!requests[0].answered)
        return asked;
    const QString versionText = QString::fromLatin1(requests[0].answer.trimmed());
    // VERSION answered but GET_STATUS silent: statusUnanswered tells an old RetroArch from one
    // that stopped.
    if (!requests[1].answered && asked.kind == Kind::LostConnection)
        return statusUnanswered(versionText);
    if (!asked.ok())
        return asked;
    // Here asked is ok, so either all were answered or enough held; both need GET_STATUS answered.
    const StatusAnswer status = *said();
    if (status.contentless)
        return failure(Kind::NoGame, QStringLiteral("RetroArch at %1 runs no game (GET_STATUS answered CONTENTLESS): load the game in RetroArch first.")
                                         .arg(address_.toString()));
    if (status.game.system != u"super_nes")
        return failure(Kind::NotSnes, QStringLiteral("RetroArch at %1 runs \"%2\" for \"%3\" (GET_STATUS), not a Super NES game.")
                                          .arg(address_.toString(), status.game.contentName, status.game.system));

    QByteArray probe;
    QByteArray refusal;
    // access_ is set before the probe is judged. A -1 to READ_CORE_RAM switches to
    // READ_CORE_MEMORY, probed again on its own.
    access_ = MemoryAccess::CoreRam;
    if (LiveOutcome read = takeRead(requests[2], 0, probe, &refusal); !read.ok())
        return read;
    if (!refusal.isEmpty()) {
        access_ = MemoryAccess::CoreMemory;
        refusal.clear();
        requests = {readRequest(access_, 0, 1)};
        if (LiveOutcome read = askAll(requests); !read.ok())
            return read;
        if (LiveOutcome read = takeRead(requests[0], 0, probe, &refusal); !read.ok())
            return read;
        if (!refusal.isEmpty())
            return failure(Kind::NotUnderstood, QStringLiteral("RetroArch at %1 reads no work RAM of this core: READ_CORE_MEMORY answered \"%2\".")
                                                    .arg(address_.toString(), ShownAnswer(refusal)));
    }
    // game_ and open_ are set only after the game and a probe have passed.
    game_ = status.game;
    game_.version = versionText;
    open_ = true;
    if (!workRam)
        return {};
    // The ranges read alongside the probe count only if READ_CORE_RAM worked; otherwise readRanges
    // reads them again with access_.
    if (readTogether && access_ == MemoryAccess::CoreRam) {
        QByteArray read = *workRam;
        // Resized to WorkRamSize with zeros so each piece can replace its bytes at its offset. The
        // caller's buffer changes only when every piece was taken.
        read.resize(WorkRamSize, '\0');
        if (LiveOutcome taken = takeReads(requests, FirstRange, batches->front(), read); !taken.ok())
            return taken;
        *workRam = read;
        return {};
    }
    StatusAnswer seen;
    // The status seen here is not used further.
    return readRanges(ranges, *workRam, seen);
}

LiveOutcome RetroArchLink::statusUnanswered(const QString &version) const
{
    const QString waited = Seconds(timing_.answerMs * timing_.tries);
    // Versions before 1.14 were never tried; one that does not know GET_STATUS is one of them.
    if (QVersionNumber::fromString(version) < OldestKnownVersion)
        return failure(Kind::NotUnderstood, QStringLiteral("RetroArch %1 at %2 answered VERSION, but nothing came back to GET_STATUS within %3: "
                                                           "RetroArch %1 is too old for Quernwick, which needs %4 or later.")
                                                .arg(version, address_.toString(), waited, OldestKnownVersion.toString()));
    return failure(Kind::LostConnection, QStringLiteral("RetroArch %1 at %2 answered VERSION, but nothing came back to GET_STATUS within %3: "
                                                        "RetroArch most likely stopped. RetroArch 1.20 and later crash on GET_STATUS when the "
                                                        "running core has no core info file; RetroArch's Online Updater > \"Update Core Info "
                                                        "Files\" prevents it.")
                                             .arg(version, address_.toString(), waited));
}

LiveOutcome RetroArchLink::readWorkRam(QByteArray &workRam)
{
    // The whole of work RAM as a single range.
    return readWorkRam({{0, WorkRamSize}}, workRam);
}

LiveOutcome RetroArchLink::readWorkRam(const QList<std::pair<int, int>> &ranges, QByteArray &workRam)
{
    // Reads need open to have found the game and access_.
    if (!open_)
        return failure(Kind::BadRequest, QStringLiteral("The running game was read before RetroArch was asked what it runs."));
    StatusAnswer status;
    return readRanges(ranges, workRam, status);
}

LiveOutcome RetroArchLink::badRanges(const QList<std::pair<int, int>> &ranges) const
{
    // Reports the first bad range: offset 0x1FFF0 with length 32 gives "no bytes 131056 to
    // 131087".
    for (const auto &[offset, length] : ranges) {
        if (offset < 0 || length <= 0 || offset + length > WorkRamSize)
            return failure(Kind::BadRequest, QStringLiteral("Work RAM has no bytes %1 to %2.").arg(offset).arg(offset + length - 1));
    }
    return {};
}

LiveOutcome RetroArchLink::takeReads(const QList<Request> &requests, qsizetype first, const QList<std::pair<int, int>> &pieces,
                                     QByteArray &workRam) const
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const int from = pieces[i].first;
        QByteArray piece;
        if (LiveOutcome taken = takeRead(requests[first + i], from, piece); !taken.ok())
            return taken;
        // Each piece has exactly its count of bytes, so replace keeps workRam's size.
        workRam.replace(from, piece.size(), piece);
    }
    return {};
}

LiveOutcome RetroArchLink::readRanges(const QList<std::pair<int, int>> &ranges, QByteArray &workRam, StatusAnswer &status)
{
    const std::optional<QList<QList<std::pair<int, int>>>> batches = Batches(ranges);
    if (!batches)
        return badRanges(ranges);
    // Works on a copy, so a failure leaves the caller's bytes as they were.
    QByteArray read = workRam;
    read.resize(WorkRamSize, '\0');
    for (qsizetype b = 0; b < batches->size(); ++b) {
        // Whether it is still the same game is asked with the first pieces, in the same frame.
        QList<Request> requests;
        // Whether it is still the same game is asked only with the first batch.
        if (b == 0)
            requests.append(statusRequest());
        for (const auto &[from, count] : batches->at(b))
            requests.append(readRequest(access_, from, count));
        const auto otherGame = [&] {
            // Stops waiting once the status shows another game or none.
            return b == 0 && requests[0].answered && !judgeSameGame(*ReadStatusAnswer(requests[0].answer)).ok();
        };
        const LiveOutcome asked = askAll(requests, otherGame);
        // The status is judged even when askAll failed, so another game is reported ahead of a
        // time-out on the reads.
        if (b == 0 && requests[0].answered) {
            status = *ReadStatusAnswer(requests[0].answer);
            if (LiveOutcome same = judgeSameGame(status); !same.ok())
                return same;
            // Keeps game_.playing current, so resume knows the last state seen.
            game_.playing = status.game.playing;
        }
        if (!asked.ok())
            return asked;
        // In the first batch the reads start at index 1, after GET_STATUS.
        if (LiveOutcome taken = takeReads(requests, b == 0 ? 1 : 0, batches->at(b), read); !taken.ok())
            return taken;
    }
    workRam = read;
    return {};
}

LiveOutcome RetroArchLink::writeRun(int offset, const QByteArray &bytes, QList<int> &differing)
{
    const QByteArray command = WriteCommand(access_, offset, bytes);
    // The echo runs up to the second space: "WRITE_CORE_MEMORY 7e0100 AB CD" gives
    // "WRITE_CORE_MEMORY 7e0100 ".
    const QByteArray echo = command.left(command.indexOf(' ', command.indexOf(' ') + 1) + 1);
    // A WRITE_CORE_MEMORY answer is good when its body is the byte count in decimal ("2" for two
    // bytes) or a refusal.
    const QByteArray written = QByteArray::number(bytes.size());
    // The check holds references to echo and written, which live until this call returns.
    const Request write{command, [&](const QByteArray &candidate) {
                            if (!candidate.startsWith(echo))
                                return AnswerFit::NotForIt;
                            const QByteArray body = AnswerBody(candidate, echo);
                            return body == written || IsRefusal(body) ? AnswerFit::Good : AnswerFit::Malformed;
                        }};
    QByteArray readBack;
    // Each attempt writes, then reads the same bytes back.
    for (int attempt = 0; attempt < timing_.tries; ++attempt) {
        // The write and the read that tells whether it arrived, in one frame. WRITE_CORE_RAM
        // answers nothing; WRITE_CORE_MEMORY answers how many bytes it wrote, or -1.
        QList<Request> requests;
        if (access_ == MemoryAccess::CoreRam) {
            // WRITE_CORE_RAM is sent bare, with no request waiting for an answer; only its
            // read-back is awaited.
            if (LiveOutcome sent = send(command); !sent.ok())
                return sent;
        } else {
            requests.append(write);
        }
        requests.append(readRequest(access_, offset, int(bytes.size())));
        if (LiveOutcome asked = askAll(requests); !asked.ok())
            return asked;
        // With _MEMORY the write's own answer is first in the list and may be a -1.
        if (access_ == MemoryAccess::CoreMemory && IsRefusal(AnswerBody(requests.front().answer, echo)))
            return failure(Kind::NotUnderstood, QStringLiteral("RetroArch at %1 refused %2 of work RAM at %3: it answered \"%4\".")
                                                    .arg(address_.toString(), CommandName(command), BusAddress(offset),
                                                         ShownAnswer(requests.front().answer)));
        if (LiveOutcome read = takeRead(requests.back(), offset, readBack); !read.ok())
            return read;
        // Done as soon as the read-back matches what was written.
        if (readBack == bytes)
            return {};
    }
    // Every attempt read back something else: the offsets still differing in the last read-back
    // are added to differing, and the caller decides.
    for (int i = 0; i < bytes.size(); ++i) {
        if (readBack[i] != bytes[i])
            differing.append(offset + i);
    }
    return {};
}

LiveOutcome RetroArchLink::bringTo(bool playing, std::optional<bool> knownPlaying, const Look &look)
{
    // A caller's look takes the place of a plain GET_STATUS, so pauseAndRead reads its ranges with
    // every look.
    const Look lookAtIt = look ? look : [this](StatusAnswer &status) { return askStatus(status); };
    StatusAnswer status;
    LiveOutcome asked;
    // A known state skips the first look.
    if (knownPlaying)
        status.game.playing = *knownPlaying;
    else
        asked = lookAtIt(status);
    // Each pass checks the last look and stops when the state matches; otherwise it toggles and
    // polls. At most timing_.tries toggles are sent.
    for (int toggles = 0;; ++toggles) {
        if (!asked.ok())
            return asked;
        if (status.contentless)
            return failure(Kind::NoGame, QStringLiteral("RetroArch at %1 no longer runs a game (GET_STATUS answered CONTENTLESS).").arg(address_.toString()));
        if (status.game.playing == playing) {
            game_.playing = playing;
            return {};
        }
        // With tries 3, the third toggle that did not show ends it.
        if (toggles == timing_.tries)
            return failure(playing ? Kind::NotResumed : Kind::NotPaused,
                           QStringLiteral("RetroArch at %1 did not %2 the game: GET_STATUS still said %3 after %4 PAUSE_TOGGLE commands.")
                               .arg(address_.toString(), playing ? u"resume" : u"pause", playing ? u"PAUSED" : u"PLAYING")
                               .arg(toggles));
        if (LiveOutcome sent = send(QByteArrayLiteral("PAUSE_TOGGLE")); !sent.ok())
            return sent;
        // RetroArch takes the toggle at its next frame and shows it the frame after. One it has
        // not shown within the answer's time was lost; toggles in neighbouring frames would
        // count as one press.
        const QDeadlineTimer shown(timing_.answerMs);
        // Polls every 5 ms until the state shows, the game is gone, a look fails or answerMs
        // passes; the loop's top then judges the result.
        do {
            QThread::msleep(StatusPollMs);
            asked = lookAtIt(status);
        } while (asked.ok() && !status.contentless && status.game.playing != playing && !shown.hasExpired());
    }
}

LiveOutcome RetroArchLink::pauseAndRead(const QList<std::pair<int, int>> &ranges, QByteArray &workRam, bool &wasPlaying)
{
    // Set first, so an early failure never reports it as playing.
    wasPlaying = false;
    if (!open_)
        return failure(Kind::BadRequest, QStringLiteral("The running game was paused before RetroArch was asked what it runs."));
    // Each look at the game reads the ranges too, so the one that first shows it paused has them.
    const Look look = [&](StatusAnswer &status) { return readRanges(ranges, workRam, status); };
    StatusAnswer status;
    // The first look both reads the ranges and tells whether the game plays.
    if (LiveOutcome read = look(status); !read.ok())
        return read;
    wasPlaying = status.game.playing;
    // Already paused: the ranges are read and nothing is toggled, and wasPlaying false tells the
    // caller not to resume.
    if (!wasPlaying)
        return {};
    // true as the known state spares a second look.
    LiveOutcome paused = bringTo(false, true, look);
    if (!paused.ok()) {
        // A toggle that showed late may have paused it after all.
        paused.leftPaused = !bringTo(true).ok();
        paused.message += QStringLiteral(" Nothing was written.");
    }
    return paused;
}

LiveOutcome RetroArchLink::resume()
{
    // As the link last saw it: paused, by pauseAndRead.
    return bringTo(true, game_.playing);
}

LiveOutcome RetroArchLink::writeChangedBytes(const QByteArray &before, const QByteArray &after, int &writtenBelow)
{
    // writtenBelow holds the offset of the run in hand, and WorkRamSize once every run is done. So
    // after a failure, the runs below it were written.
    writtenBelow = 0;
    if (!open_)
        return failure(Kind::BadRequest, QStringLiteral("The running game was written before RetroArch was asked what it runs."));
    if (before.size() != WorkRamSize || after.size() != WorkRamSize)
        return failure(Kind::BadRequest, QStringLiteral("Work RAM to write must be %1 bytes, before and after.").arg(WorkRamSize));
    QList<int> differing;
    // Runs are written in order; a failing run stops the rest.
    for (const auto &[offset, length] : ChangedRuns(before, after)) {
        writtenBelow = offset;
        if (LiveOutcome written = writeRun(offset, after.mid(offset, length), differing); !written.ok())
            return written;
    }
    writtenBelow = WorkRamSize;
    if (differing.isEmpty())
        return {};
    QStringList shown;
    // At most eight addresses, then a count: 11 differing bytes show eight addresses and "and 3
    // more".
    for (int i = 0; i < differing.size() && i < 8; ++i)
        shown.append(BusAddress(differing[i]));
    if (differing.size() > shown.size())
        shown.append(QStringLiteral("and %1 more").arg(differing.size() - shown.size()));
    LiveOutcome changedBack = failure(Kind::ChangedBack, QStringLiteral("After %1, %2 byte(s) of the game's memory read back different with %3 (at %4): "
                                                                        "the game put its own value back.")
                                                             .arg(QString::fromLatin1(WriteCommandName(access_)), QString::number(differing.size()),
                                                                  QString::fromLatin1(ReadCommandName(access_)),
                                                                  shown.join(QStringLiteral(", "))));
    // The whole list goes to the caller, not only the eight shown.
    changedBack.differingOffsets = differing;
    return changedBack;
}

LiveOutcome RetroArchLink::writeWorkRam(const QByteArray &before, const QByteArray &after)
{
    if (!open_)
        return failure(Kind::BadRequest, QStringLiteral("The running game was written before RetroArch was asked what it runs."));
    if (before.size() != WorkRamSize || after.size() != WorkRamSize)
        return failure(Kind::BadRequest, QStringLiteral("Work RAM to write must be %1 bytes, before and after.").arg(WorkRamSize));
    // Nothing differs: no pause, no write.
    if (ChangedRuns(before, after).isEmpty())
        return {};
    bool wasPlaying = false;
    QByteArray statusOnly;
    // An empty range list makes each look a GET_STATUS alone, through readRanges, so pausing also
    // checks that it is still the same game.
    if (LiveOutcome paused = pauseAndRead({}, statusOnly, wasPlaying); !paused.ok()) {
        if (paused.leftPaused)
            paused.message += QStringLiteral(" The game is still paused: resume it in RetroArch.");
        return paused;
    }
    int writtenBelow = 0;
    LiveOutcome result = writeChangedBytes(before, after, writtenBelow);
    // Resumes whenever the game was playing before, even after a failed write.
    const LiveOutcome resumed = wasPlaying ? resume() : LiveOutcome();
    // A failed write is reported first, with a note when the game also stayed paused.
    if (!result.ok()) {
        if (!resumed.ok())
            result.message += QStringLiteral(" The game is still paused: resume it in RetroArch.");
        return result;
    }
    if (!resumed.ok())
        return failure(Kind::NotResumed, QStringLiteral("Everything was written, but RetroArch at %1 did not resume the game: resume it in RetroArch.")
                                             .arg(address_.toString()));
    return {};
}
