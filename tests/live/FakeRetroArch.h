#pragma once
// A stand-in for a RetroArch answering network commands, on a thread of its own, for what the
// real RetroArch cannot be made to show: lost datagrams, answers cut short or garbled, a
// RetroArch without achievements (READ_CORE_RAM answers -1), bytes the game keeps. It keeps
// every datagram it was sent. Its work RAM starts as the byte i & 0xFF at offset i.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <optional>

class FakeRetroArch : public QThread {
public:
    // What goes wrong with the answers to (or, for commands that answer nothing, with) the
    // datagrams whose text starts with command, the first `times` times (-1: always). The
    // first trouble that matches and has times left counts; None lets a datagram through,
    // so that a later trouble starts after it. CutShort leaves the last byte off an answer,
    // OneByteLong adds a byte to it.
    enum class Fault { None, Lost, CutShort, OneByteLong, BadHex, OtherAddress };
    struct Trouble {
        QByteArray command;
        Fault fault = Fault::Lost;
        int times = -1;
    };

    FakeRetroArch();
    ~FakeRetroArch() override;

    quint16 port() const { return port_; }

    // Set before the link runs, or between its calls.
    void setVersionAnswer(const QByteArray &answer);
    void setContent(const QByteArray &content);  // "super_nes,game,crc32=b248ebbe"; empty: no game
    void setPaused(bool paused);
    void setAchievements(bool on);   // without, READ_CORE_RAM answers -1
    void setMemoryMap(bool on);      // without, READ_CORE_MEMORY answers -1
    void setReadOnly(bool on);       // WRITE_CORE_MEMORY answers -1 descriptor data is readonly
    void setKept(const QSet<int> &offsets);  // writes leave these bytes as they are
    void addTrouble(const Trouble &trouble);

    bool paused() const;
    QByteArray workRam() const;
    QList<QByteArray> received() const;

protected:
    void run() override;

private:
    QByteArray answer(const QByteArray &datagram);
    // The fault to apply to this datagram, counting it down.
    std::optional<Fault> troubleFor(const QByteArray &datagram);

    QSemaphore bound_;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QByteArray versionAnswer_ = QByteArrayLiteral("1.14.0\n");
    QByteArray content_ = QByteArrayLiteral("super_nes,game,crc32=b248ebbe");
    bool paused_ = false;
    bool achievements_ = true;
    bool memoryMap_ = true;
    bool readOnly_ = false;
    QSet<int> kept_;
    QList<Trouble> troubles_;
    QByteArray workRam_;
    QList<QByteArray> received_;
};
