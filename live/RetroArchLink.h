#pragma once
// A game running in RetroArch, reached through RetroArch's network commands (UDP datagrams
// of text): what it runs, and its 128 KiB of work RAM read whole or written where it changed.
// Every call blocks until it is done or has timed out, so neither a command-line tool nor
// the window needs an event loop for it. RetroArch answers once a frame (1/60 s), every command
// that reached it in that frame: commands that do not wait on each other's answers go out
// together. A read of the party takes a frame, a write with a pause and a resume a few more.
//
// The link sends nothing but the commands RetroArchCommand.h lists, each through its check;
// it never uses RetroArch's state commands.

#include "live/RetroArchAddress.h"
#include "live/RetroArchAnswers.h"
#include "live/RetroArchCommand.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QHostAddress;
class QUdpSocket;

// How long the link waits for RetroArch, and how often it tries again.
struct RetroArchTiming {
    int answerMs = 1000;  // for an answer, before a command is sent again; also for a pause to show
    int tries = 3;        // sends of a command that answers; writes of a run that reads back different
};

// How a call went, with what to tell the user when it did not.
struct LiveOutcome {
    enum class Kind : std::uint8_t {
        Done,
        NoAnswer,        // open: nothing answered at the address (not running, network commands off)
        NoGame,          // RetroArch runs no game
        NotSnes,         // it runs a game of another console
        OtherGame,       // it runs another game than the one open() found; nothing was read or written
        NotUnderstood,   // an answer the link cannot read, or RetroArch refused a command
        LostConnection,  // RetroArch stopped answering after open()
        NotPaused,       // the game could not be paused; nothing was written
        ChangedBack,     // written bytes read back different: differingOffsets
        NotResumed,      // everything was written, but the game could not be resumed
        BadRequest,      // a call the link does not make: work RAM of the wrong size, no open()
    };
    Kind kind = Kind::Done;
    QString message;              // in words for the user; empty when Done
    QList<int> differingOffsets;  // ChangedBack: offsets into work RAM, ascending
    bool leftPaused = false;      // the link paused the game and could not resume it

    bool ok() const { return kind == Kind::Done; }
};

// What to turn on in RetroArch for the link, in words for the user.
QString RetroArchNetworkCommandsHelp(quint16 port = RetroArchAddress().port);

class RetroArchLink {
public:
    explicit RetroArchLink(RetroArchAddress address = {}, RetroArchTiming timing = {});
    ~RetroArchLink();
    RetroArchLink(const RetroArchLink &) = delete;
    RetroArchLink &operator=(const RetroArchLink &) = delete;

    // Asks RetroArch its version and what it runs, and how it reads work RAM
    // (READ_CORE_RAM, or READ_CORE_MEMORY where that answers -1). Refuses when nothing answers,
    // no game runs, the game is no Super NES game or work RAM cannot be read. May be called
    // again: read and write then follow the game found last. Given workRam, it also reads the
    // ranges into it as readWorkRam does, in the same frame when they are no more than one read.
    LiveOutcome open(const QList<std::pair<int, int>> &ranges = {}, QByteArray *workRam = nullptr);
    bool isOpen() const { return open_; }

    const RetroArchAddress &address() const { return address_; }
    const RetroArchGame &game() const { return game_; }
    MemoryAccess memoryAccess() const { return access_; }

    // All 131072 bytes of work RAM, read in pieces of 16384 bytes, each answer checked.
    // OtherGame when RetroArch no longer runs the game open() found.
    LiveOutcome readWorkRam(QByteArray &workRam);
    // Only the ranges (offset, length) of work RAM, into workRam (made 131072 bytes long; the
    // bytes outside the ranges stay as they were), each answer checked.
    LiveOutcome readWorkRam(const QList<std::pair<int, int>> &ranges, QByteArray &workRam);
    // Writes the bytes where after differs from before (work RAM as read), in runs of at most
    // 512 bytes, each read back before the next is sent. A playing game is paused first and
    // resumed after, whatever happens between; a paused one stays paused. A run that reads back
    // different is written again a few times (a datagram may be lost); what still differs
    // after that is ChangedBack, naming the offsets.
    LiveOutcome writeWorkRam(const QByteArray &before, const QByteArray &after);

    // The steps of a write onto the game as it is: pause, reading the ranges as readWorkRam does
    // in the frame that first shows the game paused (wasPlaying says whether it played, and so
    // is to be resumed); write the changed bytes; resume.
    LiveOutcome pauseAndRead(const QList<std::pair<int, int>> &ranges, QByteArray &workRam, bool &wasPlaying);
    // As writeWorkRam, without pausing or resuming; every changed byte below writtenBelow was
    // written and read back, whatever the outcome.
    LiveOutcome writeChangedBytes(const QByteArray &before, const QByteArray &after, int &writtenBelow);
    LiveOutcome resume();

private:
    enum class AnswerFit : std::uint8_t { NotForIt, Malformed, Good };
    using AnswerCheck = std::function<AnswerFit(const QByteArray &answer)>;

    LiveOutcome connectSocket();
    // BadRequest, and nothing sent, unless the datagram passes UnsafeDatagramReason().
    LiveOutcome send(const QByteArray &datagram);
    // A command, how its answer is told, and the answer once told.
    struct Request {
        Request(QByteArray sent, AnswerCheck told) : command(std::move(sent)), check(std::move(told)) {}
        QByteArray command;
        AnswerCheck check;
        QByteArray answer;
        bool answered = false;
    };
    // Sends every command at once and waits for each answer: RetroArch answers all the commands
    // that reach it before a frame in that frame. The first answer a command's check calls Good
    // is its answer; one it calls Malformed (perhaps cut short on the way) has the command sent
    // again at once, as has a time-out, up to the tries; an answer no check takes is ignored.
    // Done when every command is answered, or earlier when enough says so.
    LiveOutcome askAll(QList<Request> &requests, const std::function<bool()> &enough = {});
    static Request statusRequest();
    // READ_CORE_RAM or READ_CORE_MEMORY of count bytes; its answer holds them or RetroArch's -1.
    static Request readRequest(MemoryAccess access, int offset, int count);
    LiveOutcome askStatus(StatusAnswer &status);
    // NoGame or OtherGame unless the status is of the game open() found.
    LiveOutcome judgeSameGame(const StatusAnswer &status) const;
    // The bytes of an answered read; RetroArch's -1 is left in refusal when one is given, and is
    // an error otherwise.
    LiveOutcome takeRead(const Request &read, int offset, QByteArray &bytes, QByteArray *refusal = nullptr) const;
    // Writes the run and reads it back, again while it differs; adds the offsets that still
    // differ after the last try to differing.
    LiveOutcome writeRun(int offset, const QByteArray &bytes, QList<int> &differing);
    // Pauses or resumes the game with PAUSE_TOGGLE until a look says it is so; the game is looked
    // at first unless knownPlaying says how it is.
    // What the game is now; GET_STATUS, or GET_STATUS with reads.
    using Look = std::function<LiveOutcome(StatusAnswer &status)>;
    LiveOutcome bringTo(bool playing, std::optional<bool> knownPlaying = std::nullopt, const Look &look = {});
    // BadRequest naming the first range that does not lie in work RAM.
    LiveOutcome badRanges(const QList<std::pair<int, int>> &ranges) const;
    // The answered reads of the pieces, from requests[first] on, into work RAM.
    LiveOutcome takeReads(const QList<Request> &requests, qsizetype first, const QList<std::pair<int, int>> &pieces,
                          QByteArray &workRam) const;
    // readWorkRam's reads, with what GET_STATUS said beside the first of them.
    LiveOutcome readRanges(const QList<std::pair<int, int>> &ranges, QByteArray &workRam, StatusAnswer &status);
    LiveOutcome failure(LiveOutcome::Kind kind, const QString &message) const;
    // What it means that RetroArch answered VERSION and then not GET_STATUS: a version older
    // than any the link knows, or (most likely) a RetroArch that crashed on GET_STATUS.
    LiveOutcome statusUnanswered(const QString &version) const;

    RetroArchAddress address_;
    RetroArchTiming timing_;
    std::unique_ptr<QUdpSocket> socket_;
    std::unique_ptr<QHostAddress> peer_;
    RetroArchGame game_;
    MemoryAccess access_ = MemoryAccess::CoreRam;
    bool open_ = false;
    bool answered_ = false;  // RetroArch answered something: a silence now is a lost connection
};
