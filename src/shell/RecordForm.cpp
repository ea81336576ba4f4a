/*
 * Builds the shared body of a one-row-at-a-time window. The constructor makes the label query,
 * navigator, find and close buttons, position indicator, user-fields tab, Cancel and Done. A
 * derived constructor must end with finishConstruction(), which installs the record keys, routes
 * control failures to the Prompter, fills the position and captions, and sets focus. Button and
 * key handlers run inside runGuarded. Closing drops any pending edit, clears the main window's
 * reference to this window once, and then calls windowReleased().
 */
#include "RecordForm.h"

#include "ControlErrors.h"
#include "DataSource.h"
#include "Dataset.h"
#include "FormParts.h"
#include "RecordKeys.h"
#include "RunGuarded.h"
#include "TKELDMainMDIForm.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

RecordForm::RecordForm(TKELDMainMDIForm &main, Engine *engine, const Frame &frame,
                       const std::function<DataSource *(QWidget *window)> &recordSource,
                       QWidget *parent)
    : QWidget(parent), m_main(main), m_self(frame.self), m_source(recordSource(this))
{
    setObjectName(QLatin1String(frame.objectName));
    setWindowTitle(frame.caption);
    setAccessibleName(frame.caption);

    m_labelQuery = new Dataset(engine, this);
    m_labelQuery->setObjectName(QLatin1String(frame.labelQueryName));
    m_labelQuery->setSql(FormParts::userFieldLabelSql(frame.userFieldCategory));

    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_source);

    FindButton = FormParts::findToolButton(
        this, [this] { runGuarded([this] { FindButtonClick(); }); });
    RecordPositionLabel = new RecordPositionIndicator(m_source, this);
    CloseToolButton =
        FormParts::closeToolButton(this, [this] { runGuarded([this] { close(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    UserFieldsPage = new UserFieldsPanel(m_source, PageControl1);
    UserFieldLabels = UserFieldsPage->labels();
    UserFieldEdits = UserFieldsPage->edits();
    PageControl1->addTab(UserFieldsPage, frame.userFieldsCaption);

    CancelButton = FormParts::pushButton(this, frame.cancelCaption, "CancelButton", [this] {
        runGuarded([this] { CancelButtonClick(); });
    });
    CancelButton->setAutoDefault(false);
    DoneButton = FormParts::pushButton(this, tr("&Done"), "DoneButton", [this] {
        runGuarded([this] { DoneButtonClick(); });
    });
    DoneButton->setAutoDefault(false);
    // An unset isReadOnly callback counts as writable, so Done stays visible.
    DoneButton->setVisible(!(main.isReadOnly && main.isReadOnly()));

    m_mainLayout = new QVBoxLayout(this);
}

RecordForm::~RecordForm() = default;

void RecordForm::finishConstruction(QWidget *firstFocus)
{
    RecordKeys::Actions keys;
    keys.cancel = [this] { runGuarded([this] { CancelButtonClick(); }); };
    keys.find = [this] { runGuarded([this] { FindButtonClick(); }); };
    keys.move = [this](DBNavigator::Button button) { moveRecord(button); };
    RecordKeys::install(this, keys);
    // A value a control's field refuses is reported where it was typed.
    ControlErrors::showThroughPrompter(this);
    // These steps come last because they need every control of the derived window.
    refreshPosition();
    LoadUserFieldLabels();
    if (firstFocus)
        firstFocus->setFocus(Qt::OtherFocusReason);
}

Dataset &RecordForm::record() const
{
    // Assumes the source always has a dataset.
    return *m_source->dataset();
}

void RecordForm::LoadUserFieldLabels()
{
    UserFieldsPage->loadCaptions(*m_labelQuery);
}

void RecordForm::reloadUserFieldLabels()
{
    UserFieldsPage->reloadCaptions(*m_labelQuery);
}

void RecordForm::refreshPosition()
{
    RecordPositionLabel->refresh();
}

void RecordForm::CancelButtonClick()
{
    // cancel() is called only while a change is pending; Cancel then always closes.
    if (record().isEditing())
        record().cancel();
    close();
}

void RecordForm::FindButtonClick()
{
    // A derived window may veto leaving the current row before the find window opens.
    if (!mayLeaveRecord())
        return;
    if (m_main.findInDataSource)
        m_main.findInDataSource(this, *m_source);
}

void RecordForm::moveRecord(DBNavigator::Button button)
{
    const Dataset *rows = m_source->dataset();
    // With no rows, inactive rows or a veto, the key does nothing; the veto is asked only when a
    // move is possible.
    if (!rows || !rows->isActive() || !mayLeaveRecord())
        return;
    runGuarded([&] {
        // When the move throws, runGuarded skips the position refresh.
        DBNavigator1->doAction(button);
        refreshPosition();
    });
}

void RecordForm::closeEvent(QCloseEvent *event)
{
    // Closing never saves: a change not yet posted goes with the window.
    runGuarded([this] {
        if (record().isEditing())
            record().cancel();
    });
    event->accept();
    windowClosed();
}

void RecordForm::windowClosed()
{
    // close() can reach here more than once; the flag keeps windowReleased() to a single call.
    if (m_closed)
        return;
    m_closed = true;
    // The reference says which windows are open, so it goes now rather than when the closed
    // window is finally deleted.
    QPointer<QWidget> &self = m_main.*m_self;
    // The reference is cleared only if it still points at this window, so a newer window of the
    // same kind keeps its slot.
    if (self == this)
        self.clear();
    windowReleased();
}
