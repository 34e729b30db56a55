#pragma once
// The figures of the benchmark, each timed beside its floor in alternate runs, so that
// whatever else the machine does weighs on both alike.

#include <QList>
#include <QString>

struct Figure {
    QString name;
    double value = 0;  // the median, in the unit
    double floor = 0;  // the floor's median
    QString unit = QStringLiteral("ms");
    double ratio() const { return floor > 0 ? value / floor : 0; }
};

class BenchWork {
public:
    // States are written into folder; every figure is the median of runs runs.
    BenchWork(const QString &folder, int runs);

    // Opening and saving a ZSNES, a gzip snes9x and an rzip RetroArch state in the window.
    QList<Figure> openAndSave() const;
    // Undoing and redoing the compression of the snes9x and the RetroArch state.
    QList<Figure> codecs() const;
    // Building and showing the main window in this process.
    QList<Figure> window() const;
    // Whole processes of program, from their start to their window's first paint, and their
    // peak memory.
    QList<Figure> startUp(const QString &program) const;

private:
    QString folder_;
    int runs_;
};
