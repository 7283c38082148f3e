// SPDX-License-Identifier: MIT
#include "ui/log_list_box.h"

#include "platform/text_file_reader.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace ui {
namespace {

// A row is shown by at most its first bytes: far more than the list's width can show, and a
// line of many megabytes costs no more to paint than a short one.
constexpr std::size_t shownBytes = 4096;

// The virtual key codes of the keys that have a name rather than a character.
struct NamedKey {
    int key;
    quint16 code;
};
constexpr NamedKey namedKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},  {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B}, {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},     {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
};

} // namespace

LogRowsModel::LogRowsModel(QObject* parent)
    : QAbstractListModel(parent), rows_(std::numeric_limits<int>::max()) {}

int LogRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant LogRowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) {
        return {};
    }
    const std::string row = rows_.row(static_cast<std::size_t>(index.row()), shownBytes);
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
}

void LogRowsModel::appendRows(const std::function<void(platform::RowStore&)>& read) {
    try {
        read(rows_);
    } catch (...) {
        showAppended();
        throw;
    }
    showAppended();
}

std::string LogRowsModel::bytes(int row) const {
    return rows_.row(static_cast<std::size_t>(row));
}

void LogRowsModel::showAppended() {
    const int count = static_cast<int>(rows_.size());
    if (count == shown_) {
        return;
    }
    beginInsertRows(QModelIndex(), shown_, count - 1);
    shown_ = count;
    endInsertRows();
}

LogListBox::LogListBox(QWidget* parent) : QAbstractItemView(parent), rows_(this) {
    setModel(&rows_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void LogListBox::appendFile(const QString& name) {
    const std::string fileName = QFile::encodeName(name).toStdString();
    rows_.appendRows(
        [&fileName](platform::RowStore& rows) { platform::readTextRows(fileName, rows); });
}

QRect LogListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != &rows_) {
        return {};
    }
    return rowsRect(index.row(), index.row());
}

void LogListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != &rows_) {
        return;
    }
    const qint64 top = qint64{index.row()} * rowHeight;
    const qint64 height = viewport()->height();
    qint64 offset = verticalOffset();
    switch (hint) {
    case EnsureVisible:
        // A viewport lower than a row shows the row's top.
        offset = std::min(std::max(offset, top + rowHeight - height), top);
        break;
    case PositionAtTop:
        offset = top;
        break;
    case PositionAtBottom:
        offset = top + rowHeight - height;
        break;
    case PositionAtCenter:
        offset = top - (height - rowHeight) / 2;
        break;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(static_cast<int>(std::clamp<qint64>(offset, bar->minimum(), bar->maximum())));
}

QModelIndex LogListBox::indexAt(const QPoint& point) const {
    const qint64 y = qint64{point.y()} + verticalOffset();
    if (point.x() < 0 || point.x() >= viewport()->width() || y < 0 ||
        y >= qint64{rows_.rowCount()} * rowHeight) {
        return {};
    }
    return rows_.index(static_cast<int>(y / rowHeight), 0);
}

void LogListBox::keyPressEvent(QKeyEvent* event) {
    const quint16 pressed = virtualKey(event->key());
    quint16 key = pressed;
    Q_EMIT keyDown(this, key, event->modifiers());
    if (pressed != 0 && key == 0) {
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void LogListBox::paintEvent(QPaintEvent* event) {
    if (rows_.rowCount() == 0) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus() || viewport()->hasFocus();
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int last = rowAt(dirty.bottom());
    for (int row = rowAt(dirty.top()); row <= last; ++row) {
        const QModelIndex index = rows_.index(row, 0);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void LogListBox::scrollContentsBy(int dx, int dy) {
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

// The scroll bar counts pixels, so that an arrow steps one row and a page one viewport.
void LogListBox::updateGeometries() {
    const int height = viewport()->height();
    const qint64 hidden = qint64{rows_.rowCount()} * rowHeight - height;
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(rowHeight);
    bar->setPageStep(height);
    bar->setRange(0,
                  static_cast<int>(std::clamp<qint64>(hidden, 0, std::numeric_limits<int>::max())));
    QAbstractItemView::updateGeometries();
}

void LogListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

QModelIndex LogListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = rows_.rowCount();
    if (count == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return rows_.index(0, 0);
    }
    const int page = std::max(1, viewport()->height() / rowHeight);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row -= 1;
        break;
    case MoveDown:
    case MoveNext:
        row += 1;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return rows_.index(std::clamp(row, 0, count - 1), 0);
}

int LogListBox::horizontalOffset() const {
    return 0;
}

int LogListBox::verticalOffset() const {
    return verticalScrollBar()->value();
}

bool LogListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

void LogListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QRect area = rect.normalized();
    const qint64 rowsBottom = qint64{rows_.rowCount()} * rowHeight - verticalOffset();
    if (rows_.rowCount() == 0 || area.bottom() < -verticalOffset() || area.top() >= rowsBottom) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(
        QItemSelection(rows_.index(rowAt(area.top()), 0), rows_.index(rowAt(area.bottom()), 0)),
        command);
}

QRegion LogListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && range.model() == &rows_) {
            region += rowsRect(range.top(), range.bottom());
        }
    }
    return region;
}

int LogListBox::rowAt(int y) const {
    const qint64 row = (qint64{y} + verticalOffset()) / rowHeight;
    return static_cast<int>(std::clamp<qint64>(row, 0, std::max(0, rows_.rowCount() - 1)));
}

// Rows out of sight are placed just above or below the viewport, so that no row's place
// overflows however many rows there are.
QRect LogListBox::rowsRect(int first, int last) const {
    const qint64 offset = verticalOffset();
    const qint64 height = viewport()->height();
    const qint64 top = std::clamp(qint64{first} * rowHeight - offset, -qint64{rowHeight}, height);
    const qint64 bottom =
        std::clamp((qint64{last} + 1) * rowHeight - offset, qint64{0}, height + rowHeight);
    return {0, static_cast<int>(top), viewport()->width(), static_cast<int>(bottom - top)};
}

quint16 virtualKey(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
        key == Qt::Key_Space) {
        return static_cast<quint16>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<quint16>(0x70 + (key - Qt::Key_F1));
    }
    for (const auto& [named, code] : namedKeys) {
        if (named == key) {
            return code;
        }
    }
    return 0;
}

} // namespace ui
