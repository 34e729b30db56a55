/*
 * A frameless popup that lays its visible QActions out in columns of rowsPerColumn_ rows and runs
 * a local event loop until it closes. relayout() rebuilds entries_, dividers_ and size_ whenever
 * the actions, font or style change; painting, mouse and keyboard handling all index into
 * entries_, with current_ as the highlighted entry or -1. choose() records chosen_ and closes the
 * popup, hideEvent() quits the loop, and exec() then triggers the chosen action once the menu is
 * already hidden.
 */
#include "support/ColumnMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Layout in pixels: a one-pixel frame, a margin above and below the rows, and captions starting
// after the icon column at 6 + 16 + 8 = 30.
constexpr int kFrame = 1;
constexpr int kVerticalMargin = 2;
constexpr int kIconSize = 16;
constexpr int kLeftPadding = 6;
constexpr int kTextLeft = kLeftPadding + kIconSize + 8;
constexpr int kRightPadding = 18;
constexpr int kDividerWidth = 1;

// The lower-case mnemonic letter of a caption ("&Boy" gives 'b'); "&&" is a literal "&".
QChar mnemonicOf(const QString &caption)
{
    // Each '&' is checked against the character after it; after "&&" the search resumes two
    // further on, so "A&&&B" skips the pair at 1 and finds 'b' at 4, and a trailing '&' gives no
    // mnemonic.
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(u'&', at + 2)) {
        if (caption.at(at + 1) != u'&')
            return caption.at(at + 1).toLower();
    }
    return QChar();
}

} // namespace

ColumnMenu::ColumnMenu(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Mouse tracking lets hovering highlight entries with no button held; the first layout gives
    // the empty menu its minimal size.
    setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    setMouseTracking(true);
    relayout();
}

void ColumnMenu::setRowsPerColumn(int rows)
{
    // A count below one is raised to one, which keeps the column loop in relayout advancing and
    // the division in entryInNextColumn away from zero.
    rowsPerColumn_ = std::max(1, rows);
    relayout();
}

QAction *ColumnMenu::exec(const QPoint &globalPos)
{
    // A menu already inside its own loop refuses a nested exec.
    if (loop_)
        return nullptr;
    emit aboutToShow();
    current_ = -1;
    chosen_ = nullptr;
    openedAt_ = QCursor::pos();
    releaseChooses_ = false;
    // A previous close on the opening control may have turned replay off, so each opening starts
    // with it on again.
    setAttribute(Qt::WA_NoMouseReplay, false);

    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    const QRect available = (screen ? screen : this->screen())->availableGeometry();
    // Clamped so the whole menu lies in the screen's available area: with x from 0 to 1919 and a
    // width of 300, a request at 1800 moves to 1620; the outer max keeps the left edge on screen
    // when the menu is wider than the area.
    const QPoint topLeft(std::max(available.left(), std::min(globalPos.x(), available.right() + 1 - width())),
                         std::max(available.top(), std::min(globalPos.y(), available.bottom() + 1 - height())));
    move(topLeft);
    show();

    // The loop may end because the menu was deleted; the guard is checked before any member is
    // touched again.
    const QPointer<ColumnMenu> alive(this);
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    if (!alive)
        return nullptr;
    loop_ = nullptr;

    // Triggered only now, so that the handler sees the menu closed; it may delete the menu
    // or the action, which the guarded pointer notices.
    const QPointer<QAction> chosen = chosen_;
    chosen_ = nullptr;
    if (chosen)
        chosen->trigger();
    return chosen;
}

QRect ColumnMenu::entryRect(int index) const
{
    // index counts every action, hidden ones included, while entries_ holds only visible ones, so
    // the entry is matched by its action.
    const QList<QAction *> all = actions();
    if (index < 0 || index >= all.size())
        return QRect();
    for (const Entry &entry : entries_) {
        if (entry.action == all.at(index))
            return entry.rect;
    }
    return QRect();
}

QSize ColumnMenu::sizeHint() const
{
    return size_;
}

void ColumnMenu::relayout()
{
    entries_.clear();
    dividers_.clear();
    current_ = -1;

    QList<QAction *> shown = actions();
    shown.removeIf([](const QAction *action) { return !action->isVisible(); });

    const QFontMetrics metrics(font());
    // Rows are at least 22 pixels, the icon plus 6, or the font's height plus 8 when that is
    // taller.
    const int rowHeight = std::max(kIconSize + 6, metrics.height() + 8);
    const int top = kFrame + kVerticalMargin;
    int x = kFrame;
    int tallest = 0;
    // Each pass lays out one column of up to rowsPerColumn_ actions, as wide as its widest
    // caption; 25 actions in rows of 11 give columns of 11, 11 and 3.
    for (qsizetype start = 0; start < shown.size(); start += rowsPerColumn_) {
        const qsizetype end = std::min(start + rowsPerColumn_, shown.size());
        int width = 0;
        for (qsizetype i = start; i < end; ++i)
            width = std::max(width, kTextLeft + textWidth(metrics, shown.at(i)->text()) + kRightPadding);
        if (start > 0) {
            dividers_.append(x);
            x += kDividerWidth;
        }
        for (qsizetype i = start; i < end; ++i)
            entries_.append({shown.at(i), QRect(x, top + int(i - start) * rowHeight, width, rowHeight)});
        x += width;
        tallest = std::max(tallest, int(end - start));
    }
    // The width never drops below that of an empty column, 2 + 30 + 18 = 50, so a menu with no
    // actions still has a frame; the height follows the fullest column.
    size_ = QSize(std::max(x + kFrame, 2 * kFrame + kTextLeft + kRightPadding),
                  2 * top + tallest * rowHeight);
    resize(size_);
    updateGeometry();
    update();
}

int ColumnMenu::entryAt(const QPoint &pos) const
{
    for (qsizetype e = 0; e < entries_.size(); ++e) {
        if (entries_.at(e).rect.contains(pos))
            return int(e);
    }
    return -1;
}

bool ColumnMenu::isChoosable(int entry) const
{
    return entry >= 0 && entry < entries_.size() && entries_.at(entry).action->isEnabled();
}

int ColumnMenu::choosableFrom(int from, int step) const
{
    const int count = int(entries_.size());
    for (int k = 0; k < count; ++k) {
        // The double modulo keeps the index in range for a negative step: with 5 entries, from -1
        // gives 4. With no entries the loop never runs and -1 is returned.
        const int entry = ((from + k * step) % count + count) % count;
        if (isChoosable(entry))
            return entry;
    }
    return -1;
}

int ColumnMenu::entryInNextColumn(int entry, int direction) const
{
    const int count = int(entries_.size());
    if (count == 0)
        return -1;
    // With nothing highlighted, Right starts at the first choosable entry and Left at the last.
    if (entry < 0)
        return choosableFrom(direction > 0 ? 0 : count - 1, direction);
    const int columns = (count + rowsPerColumn_ - 1) / rowsPerColumn_;
    // Columns wrap: 25 entries in rows of 11 make 3 columns, so from entry 14 (column 1, row 3)
    // Right goes to column 2, target 22 + 3 = 25, cut to 24.
    const int column = (entry / rowsPerColumn_ + direction + columns) % columns;
    // A shorter last column ends early: its last entry stands in for the missing rows.
    const int target = std::min(column * rowsPerColumn_ + entry % rowsPerColumn_, count - 1);
    // A disabled target hands the search forward to the next choosable entry, which may lie in a
    // later column.
    return choosableFrom(target, 1);
}

QList<int> ColumnMenu::entriesWithMnemonic(QChar key) const
{
    QList<int> matches;
    for (qsizetype e = 0; e < entries_.size(); ++e) {
        if (isChoosable(int(e)) && mnemonicOf(entries_.at(e).action->text()) == key.toLower())
            matches.append(int(e));
    }
    return matches;
}

void ColumnMenu::setCurrent(int entry)
{
    // Hovering within the same entry sends no new status tip and repaints nothing.
    if (entry == current_)
        return;
    current_ = entry;
    // Leaving every entry sends an empty tip, clearing what the window showed.
    showStatusTip(entry >= 0 ? entries_.at(entry).action->statusTip() : QString());
    update();
}

void ColumnMenu::showStatusTip(const QString &tip)
{
    // The popup is a window of its own, so the tip is handed to the window it belongs to.
    QWidget *owner = parentWidget() ? parentWidget() : popupComponent_;
    if (!owner)
        return;
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(owner->window(), &event);
}

void ColumnMenu::choose(int entry)
{
    // Only recorded here; exec() triggers the action after its loop has ended.
    chosen_ = entries_.at(entry).action;
    close();
}

int ColumnMenu::textWidth(const QFontMetrics &metrics, const QString &caption)
{
    // Every entry added lays the menu out again; each caption is measured only once.
    auto known = textWidths_.constFind(caption);
    if (known == textWidths_.cend())
        known = textWidths_.insert(caption, metrics.size(Qt::TextShowMnemonic, caption).width());
    return *known;
}

void ColumnMenu::actionEvent(QActionEvent *event)
{
    QWidget::actionEvent(event);
    // Adding, changing or removing an action may alter a caption, a visibility or the count, so
    // the layout is rebuilt each time.
    relayout();
}

void ColumnMenu::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cached widths were measured in the old font or style and are dropped before measuring
        // again.
        textWidths_.clear();
        relayout();
    }
}

void ColumnMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Window));

    painter.setPen(colors.color(QPalette::Window).darker(140));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (const int x : dividers_)
        painter.drawLine(x, kFrame + kVerticalMargin, x, height() - 1 - kFrame - kVerticalMargin);

    // Mnemonic letters are underlined only when the style asks for it; otherwise the '&' markers
    // are hidden.
    const bool underline = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this);
    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine
                          | (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    for (qsizetype e = 0; e < entries_.size(); ++e) {
        const Entry &entry = entries_.at(e);
        const bool enabled = entry.action->isEnabled();
        const bool hot = e == current_;
        if (hot)
            painter.fillRect(entry.rect, colors.color(QPalette::Highlight));

        const QIcon icon = entry.action->icon();
        if (!icon.isNull()) {
            const QRect iconRect(entry.rect.left() + kLeftPadding,
                                 entry.rect.top() + (entry.rect.height() - kIconSize) / 2, kIconSize, kIconSize);
            painter.drawPixmap(iconRect, icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF(),
                                                     enabled ? QIcon::Normal : QIcon::Disabled));
        }

        QColor ink = colors.color(QPalette::WindowText);
        // A disabled entry keeps its disabled colour even when highlighted.
        if (!enabled)
            ink = colors.color(QPalette::Disabled, QPalette::WindowText);
        else if (hot)
            ink = colors.color(QPalette::HighlightedText);
        painter.setPen(ink);
        painter.drawText(entry.rect.adjusted(kTextLeft, 0, -kRightPadding, 0), textFlags, entry.action->text());
    }
}

void ColumnMenu::mouseMoveEvent(QMouseEvent *event)
{
    const int entry = entryAt(event->position().toPoint());
    // A disabled entry or a gap clears the highlight rather than leaving the previous entry lit.
    setCurrent(isChoosable(entry) ? entry : -1);
    // A hand that trembles while clicking has not moved the pointer.
    if ((event->globalPosition().toPoint() - openedAt_).manhattanLength() > QApplication::startDragDistance())
        releaseChooses_ = true;
    event->accept();
}

void ColumnMenu::mousePressEvent(QMouseEvent *event)
{
    // A press inside arms the next release to choose, even without any movement.
    if (rect().contains(event->position().toPoint())) {
        releaseChooses_ = true;
    } else {
        // A press on the control that opened the menu only closes it; replayed, it would
        // open the menu again at once.
        const QPoint global = event->globalPosition().toPoint();
        const bool onComponent =
            popupComponent_ && popupComponent_->rect().contains(popupComponent_->mapFromGlobal(global));
        // Any other outside press is replayed to whatever lies under it after the menu closes.
        setAttribute(Qt::WA_NoMouseReplay, onComponent);
        close();
    }
    event->accept();
}

void ColumnMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const int entry = entryAt(event->position().toPoint());
    // A release over a gap or a disabled entry leaves the menu open.
    if (releaseChooses_ && isChoosable(entry))
        choose(entry);
    event->accept();
}

void ColumnMenu::keyPressEvent(QKeyEvent *event)
{
    const int count = int(entries_.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // Down and Up wrap around the ends; with nothing highlighted they start at the first or
        // the last entry.
        setCurrent(choosableFrom(current_ < 0 ? 0 : current_ + 1, 1));
        break;
    case Qt::Key_Up:
        setCurrent(choosableFrom(current_ < 0 ? count - 1 : current_ - 1, -1));
        break;
    case Qt::Key_Right:
        setCurrent(entryInNextColumn(current_, 1));
        break;
    case Qt::Key_Left:
        setCurrent(entryInNextColumn(current_, -1));
        break;
    case Qt::Key_Home:
        setCurrent(choosableFrom(0, 1));
        break;
    case Qt::Key_End:
        setCurrent(choosableFrom(count - 1, -1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (isChoosable(current_))
            choose(current_);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default: {
        // Keys with no text, such as modifiers alone, match nothing and are ignored.
        const QList<int> matches =
            event->text().isEmpty() ? QList<int>() : entriesWithMnemonic(event->text().at(0));
        // A letter held by one entry alone chooses it at once.
        if (matches.size() == 1) {
            choose(matches.first());
        } else if (!matches.isEmpty()) {
            // Entries sharing a letter are visited in turn, as menus do.
            const auto next =
                std::find_if(matches.begin(), matches.end(), [this](int e) { return e > current_; });
            // After the last match, the highlight goes back to the first.
            setCurrent(next != matches.end() ? *next : matches.first());
        }
        break;
    }
    }
    event->accept();
}

void ColumnMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Clearing the highlight also clears the status tip on the owning window.
    setCurrent(-1);
    // Choosing, Escape and outside presses all hide the menu, so this is where exec()'s loop ends.
    if (loop_)
        loop_->quit();
}
