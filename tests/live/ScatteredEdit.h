#pragma once
// The edit the link's tests write into work RAM: single bytes, a name, two runs one unchanged
// byte apart, a run across the two banks, a run longer than two datagrams, the last byte.
// Each changed byte is flipped, so it differs from what was there.

#include <QByteArray>
#include <QList>

inline QByteArray ScatteredEdit(const QByteArray &before, QList<int> *changed = nullptr)
{
    QByteArray after = before;
    auto change = [&](int offset, int length) {
        for (int i = offset; i < offset + length; ++i) {
            after[i] = static_cast<char>(before[i] ^ 0x5A);
            if (changed)
                changed->append(i);
        }
    };
    change(0x00000, 1);
    change(0x00C40, 9);
    change(0x05000, 4);
    change(0x05005, 3);
    change(0x0FFF0, 32);
    change(0x12345, 1300);
    change(0x1FFFF, 1);
    return after;
}
