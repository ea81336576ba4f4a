#include "AppSettings.h"

#include "TKELDMainMDIForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace AppSettings {
namespace {

QString &storeFile()
{
    static QString path;
    return path;
}

// A value read by type; an empty optional ends the reading.
std::optional<QString> readText(const QSettings &store, const QString &name)
{
    const QVariant v = store.value(name);
    if (!v.isValid())
        return QString();   // a missing text reads as empty
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<qint32> readInt(const QSettings &store, const QString &name)
{
    const QVariant v = store.value(name);
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (v.typeId() == QMetaType::ULongLong
            && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        n = v.toLongLong();
        break;
    case QMetaType::QString: {
        // Text stores (INI files) keep numbers as their digits.
        const QString text = v.toString().trimmed();
        bool ok = false;
        n = text.toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;   // missing, or a list, a byte array, a rectangle...
    }
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

} // namespace

std::unique_ptr<QSettings> open()
{
    if (!storeFile().isEmpty())
        return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("KELD"), QStringLiteral("Vellomar"));
}

void setStoreFile(const QString &iniPath) { storeFile() = iniPath; }

namespace {

// Where the window's inside goes: its position as geometry() has it.
void placeInside(QWidget &window, const QPoint &at)
{
    window.setGeometry(QRect(at, window.size()));
}

// Reads the values in order; false at the first one missing or of the wrong type.
bool readValues(const QSettings &store, TKELDMainMDIForm &form)
{
    const auto dataSource = readText(store, QStringLiteral("DataSource"));
    if (!dataSource)
        return false;
    if (!dataSource->isEmpty())
        form.Session.DataSource = *dataSource;

    const auto systemDb = readText(store, QStringLiteral("SystemDb"));
    if (!systemDb)
        return false;
    if (!systemDb->isEmpty())
        form.Session.SystemDb = *systemDb;

    const auto top = readInt(store, QStringLiteral("Top"));
    if (!top)
        return false;
    placeInside(form, QPoint(form.geometry().x(), *top));

    const auto left = readInt(store, QStringLiteral("Left"));
    if (!left)
        return false;
    placeInside(form, QPoint(*left, form.geometry().y()));

    const auto width = readInt(store, QStringLiteral("Width"));
    if (!width)
        return false;
    form.resize(*width, form.height());

    const auto height = readInt(store, QStringLiteral("Height"));
    if (!height)
        return false;
    form.resize(form.width(), *height);

    const auto invert = readInt(store, QStringLiteral("InvertGrids"));
    if (!invert)
        return false;
    form.setInvertGrids(*invert != 0);
    return true;
}

} // namespace

void keepTitleBarOnScreen(QWidget &window)
{
    // The frame's top-left corner is where the title bar starts: on a screen, the window can be
    // dragged. Before the window manager has framed the window, the title bar is taken to be
    // as high as the style draws one.
    const QRect inside = window.geometry();
    QMargins frame(inside.left() - window.frameGeometry().left(),
                   inside.top() - window.frameGeometry().top(), 0, 0);
    if (frame.top() <= 0)
        frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    const QPoint corner = inside.topLeft() - QPoint(frame.left(), frame.top());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(corner))
            return;
    const QScreen *screen = QGuiApplication::screenAt(inside.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const int left = std::clamp(corner.x(), room.left(),
                                std::max(room.left(), room.right() + 1 - inside.width() - frame.left()));
    const int top = std::clamp(corner.y(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - inside.height() - frame.top()));
    placeInside(window, QPoint(left + frame.left(), top + frame.top()));
}

void ReadSettings(TKELDMainMDIForm &form)
{
    const auto store = open();
    const QRect before = form.geometry();
    readValues(*store, form);
    // Bounds read from the store may be those of a screen no longer there; the window
    // manager's own placement is left alone.
    if (form.geometry() != before)
        keepTitleBarOnScreen(form);
}

void WriteSettings(const TKELDMainMDIForm &form)
{
    const auto store = open();
    // The inside, as ReadSettings() restores it: the frame's place is the window manager's.
    store->setValue(QStringLiteral("Top"), qint32(form.geometry().y()));
    store->setValue(QStringLiteral("Left"), qint32(form.geometry().x()));
    store->setValue(QStringLiteral("Width"), qint32(form.width()));
    store->setValue(QStringLiteral("Height"), qint32(form.height()));
    store->setValue(QStringLiteral("InvertGrids"), qint32(form.InvertGrids() ? 1 : 0));
    store->sync();
    switch (store->status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw std::runtime_error(
            QStringLiteral("The settings could not be saved to %1: access denied.")
                .arg(store->fileName()).toStdString());
    case QSettings::FormatError:
        throw std::runtime_error(
            QStringLiteral("The settings could not be saved to %1: the store is damaged.")
                .arg(store->fileName()).toStdString());
    }
}

} // namespace AppSettings
