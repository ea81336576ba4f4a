/*
 * Builds the modal "Multiple Defaults" dialog around a caller's data source: a caption, a
 * three-column grid over that source's dataset, and one OK button. The grid edits the caller's
 * dataset rows directly, so OK only has to post the row still being edited before accepting.
 */
#include "TIsDefaultCheckForm.h"

#include "ControlErrors.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DataSource.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 17;

} // namespace

TIsDefaultCheckForm::TIsDefaultCheckForm(DataSource *source, QWidget *parent)
    : QDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("IsDefaultCheckForm"));
    setWindowTitle(tr("Multiple Defaults"));
    setModal(true);

    Label1 = new QLabel(tr("Ensure you have only one default set before closing"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    DBGrid1 = new TDBGridPlus(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(tr("Defaults"));
    DBGrid1->setDefaultRowHeight(kRowHeight);
    // The grid edits through the caller's source, so each tick or untick lands in the caller's
    // dataset rather than in anything the dialog keeps.
    DBGrid1->setDataSource(source);
    // IsDefault gets a two-entry pick list, so the cell offers False or True instead of free text.
    DBGrid1->setColumns({
        GridColumn{QStringLiteral("ValueID"), QString(), 50, true, {}},
        GridColumn{QStringLiteral("Description"), QString(), 180, false, {}},
        GridColumn{QStringLiteral("IsDefault"), QString(), 60, false,
                   {QStringLiteral("False"), QStringLiteral("True")}},
    });
    Label1->setBuddy(DBGrid1);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(tr("OK"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { OKButtonClick(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    ControlErrors::showThroughPrompter(this);

    // Room for the three columns and a handful of rows; the dialog cannot be resized.
    resize(400, 240);
    setFixedSize(size());
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TIsDefaultCheckForm::OKButtonClick()
{
    Dataset *defaults = m_source ? m_source->dataset() : nullptr;
    // If post() throws, accept() below is never reached and the dialog stays open. The exception
    // goes to the runGuarded wrapper around the click. With no source, or no edit in progress, OK
    // simply accepts.
    if (defaults && defaults->isEditing())
        defaults->post();
    accept();
}
