/*
 * Builds the five label and edit rows of a user-field page, and fills their captions from a label
 * query through LoadUserFieldLabels.
 */
#include "UserFieldsPanel.h"

#include "DBEdit.h"
#include "Dataset.h"
#include "UserFieldLabels.h"

#include <QGridLayout>
#include <QLabel>

UserFieldsPanel::UserFieldsPanel(DataSource *record, QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("UserFieldsPage"));
    for (int i = 0; i < 5; ++i) {
        auto *edit = new DBEdit(this);
        edit->setObjectName(QStringLiteral("User%1DBEdit").arg(i + 1));
        edit->setDataSource(record);
        edit->setDataField(QStringLiteral("User%1").arg(i + 1));
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("User%1Label").arg(i + 1));
        label->setBuddy(edit);
        label->setMinimumWidth(110);
        m_grid->addWidget(label, i, 0);
        m_grid->addWidget(edit, i, 1);
        m_labels[size_t(i)] = label;
        m_edits[size_t(i)] = edit;
    }
    m_grid->setColumnStretch(1, 1);
    // Row 5, just under the last edit, takes the spare height, so the five rows stay packed at the
    // top.
    m_grid->setRowStretch(5, 1);
}

void UserFieldsPanel::loadCaptions(Dataset &labelQuery)
{
    LoadUserFieldLabels(labelQuery, m_labels, m_edits);
}

void UserFieldsPanel::reloadCaptions(Dataset &labelQuery)
{
    // A closed query is opened fresh by userFieldLabelTexts, so only an open one needs reading
    // again.
    if (labelQuery.isActive())
        labelQuery.requery();
    loadCaptions(labelQuery);
}
