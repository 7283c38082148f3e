#include "ui/log_list_box.h"

#include "platform/text_file_reader.h"

#include <QFile>
#include <QKeyEvent>
#include <QStyledItemDelegate>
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

// Every row is rowHeight pixels high, whatever the font.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), LogListBox::rowHeight};
    }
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
    const std::string_view row = bytes(index.row()).substr(0, shownBytes);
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

std::string_view LogRowsModel::bytes(int row) const {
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

LogListBox::LogListBox(QWidget* parent) : QListView(parent), rows_(this) {
    setModel(&rows_);
    setItemDelegate(new FixedRowHeight(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    // Scrolling by items copies the positions of all rows at every scroll; by pixels the arrows
    // still step one row, and millions of rows scroll at once.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void LogListBox::appendFile(const QString& name) {
    const std::string fileName = QFile::encodeName(name).toStdString();
    rows_.appendRows(
        [&fileName](platform::RowStore& rows) { platform::readTextRows(fileName, rows); });
}

void LogListBox::keyPressEvent(QKeyEvent* event) {
    const quint16 pressed = virtualKey(event->key());
    quint16 key = pressed;
    Q_EMIT keyDown(this, key, event->modifiers());
    if (pressed != 0 && key == 0) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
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
