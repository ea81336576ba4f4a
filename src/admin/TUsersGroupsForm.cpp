/*
 * Edits the catalog's users and their program-group memberships. A combo box lists the users, and
 * two lists show the groups the chosen user is not in and is in. Every action writes to the
 * catalog at once, then moves the list entry locally or refills the lists, so Close only accepts.
 * FormShow must run before exec: the constructor leaves the combo and both lists empty, and
 * FormShow fills the users, selects the session's user and fills the groups. Each button and each
 * combo change runs its handler through runGuarded.
 */
#include "TUsersGroupsForm.h"

#include "Catalog.h"
#include "Membership.h"
#include "Prompter.h"
#include "RunGuarded.h"
#include "TNewUserForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace {

QPushButton *button(const QString &objectName, const QString &text, const QString &accessible,
                    QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAccessibleName(accessible);
    // Enter closes the window (the Close button is the default); it never presses these.
    b->setAutoDefault(false);
    return b;
}

QListWidget *groupList(const QString &objectName, const QString &accessible, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setAccessibleName(accessible);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics fm = list->fontMetrics();
    // Each list gets a fixed size: the width of the sample text plus 24 pixels, and nine text
    // lines high. This keeps both lists aligned and the same size whatever they hold.
    list->setFixedSize(fm.horizontalAdvance(QStringLiteral("CallReadUsersXXXXX")) + 24,
                       fm.height() * 9);
    return list;
}

// A list can have a current item that is not selected, for example after clearSelection, so both
// conditions are required before Add or Remove acts.
bool hasSelection(const QListWidget *list)
{
    return list->currentItem() && list->currentItem()->isSelected();
}

// Moves the current entry of one list to the end of the other, where it becomes the current one.
void moveCurrent(QListWidget *from, QListWidget *to)
{
    // takeItem hands the item to the caller and addItem gives it to the other list. Resetting the
    // source's current row and selection leaves nothing chosen there, so a second press does
    // nothing until the user picks again.
    QListWidgetItem *item = from->takeItem(from->currentRow());
    from->setCurrentRow(-1);
    from->clearSelection();
    to->addItem(item);
    to->setCurrentItem(item);
}

} // namespace

TUsersGroupsForm::TUsersGroupsForm(Catalog &catalog, const SessionState &session, QWidget *parent)
    : QDialog(parent), m_catalog(catalog), m_session(session)
{
    setObjectName(QStringLiteral("UsersGroupsForm"));
    setWindowTitle(tr("Maintain Users and Groups"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    // ---- User
    // Captions are made just before their controls, so that assistive technology reads them in
    // order.
    auto *userGroup = new QGroupBox(tr("User "), this);
    auto *nameLabel = new QLabel(tr("&Name"), userGroup);
    UserNameComboBox = new QComboBox(userGroup);
    UserNameComboBox->setObjectName(QStringLiteral("UserNameComboBox"));
    UserNameComboBox->setEditable(false);
    UserNameComboBox->setAccessibleName(tr("Name"));
    UserNameComboBox->setMinimumContentsLength(20);
    UserNameComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    nameLabel->setBuddy(UserNameComboBox);
    NewButton = button(QStringLiteral("NewButton"), tr("Ne&w..."), tr("New..."), userGroup);
    DeleteButton = button(QStringLiteral("DeleteButton"), tr("D&elete"), tr("Delete"), userGroup);
    auto *userRow = new QHBoxLayout(userGroup);
    userRow->addWidget(nameLabel);
    userRow->addWidget(UserNameComboBox, 1);
    userRow->addSpacing(8);
    userRow->addWidget(NewButton);
    userRow->addWidget(DeleteButton);

    // ---- Group Membership
    auto *membershipGroup = new QGroupBox(tr("Group Membership"), this);
    auto *availableLabel = new QLabel(tr("A&vailable Groups"), membershipGroup);
    AvailableGroupsListBox = groupList(QStringLiteral("AvailableGroupsListBox"),
                                       tr("Available Groups"), membershipGroup);
    availableLabel->setBuddy(AvailableGroupsListBox);
    AddButton = button(QStringLiteral("AddButton"), tr("A&dd >>"), tr("Add >>"), membershipGroup);
    RemoveButton = button(QStringLiteral("RemoveButton"), tr("<< &Remove"), tr("<< Remove"),
                          membershipGroup);
    auto *memberOfLabel = new QLabel(tr("&Member Of"), membershipGroup);
    MemberOfListBox = groupList(QStringLiteral("MemberOfListBox"), tr("Member Of"), membershipGroup);
    memberOfLabel->setBuddy(MemberOfListBox);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(AddButton);
    middle->addWidget(RemoveButton);
    middle->addStretch(1);
    auto *grid = new QGridLayout(membershipGroup);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(memberOfLabel, 0, 2);
    grid->addWidget(AvailableGroupsListBox, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(MemberOfListBox, 1, 2);

    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(tr("Close"));
    CloseButton->setDefault(true);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(userGroup);
    layout->addWidget(membershipGroup);
    layout->addLayout(closeRow);
    // SetFixedSize keeps the dialog at its layout's size, in line with the disabled size grip.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Keyboard order: the name and its buttons, then the groups from left to right.
    setTabOrder(UserNameComboBox, NewButton);
    setTabOrder(NewButton, DeleteButton);
    setTabOrder(DeleteButton, AvailableGroupsListBox);
    setTabOrder(AvailableGroupsListBox, AddButton);
    setTabOrder(AddButton, RemoveButton);
    setTabOrder(RemoveButton, MemberOfListBox);
    setTabOrder(MemberOfListBox, CloseButton);

    // The fill and select methods block the combo's signals while they change it, so only a change
    // made by the user runs UserNameComboBoxChange.
    connect(UserNameComboBox, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded([this] { UserNameComboBoxChange(); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { runGuarded([this] { AddButtonClick(); }); });
    connect(RemoveButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { RemoveButtonClick(); }); });
    connect(NewButton, &QPushButton::clicked, this, [this] { runGuarded([this] { NewButtonClick(); }); });
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { DeleteButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    UserNameComboBox->setFocus();
}

void TUsersGroupsForm::FormShow()
{
    FillUserList();
    selectUser(m_session.UserName);
    FillGroupLists();
}

void TUsersGroupsForm::FillUserList()
{
    const QStringList users = Membership::listedUsers(m_catalog);
    const QSignalBlocker quiet(UserNameComboBox);
    UserNameComboBox->clear();
    UserNameComboBox->addItems(users);
}

void TUsersGroupsForm::selectUser(const QString &name)
{
    // MatchFixedString compares without case. When the name is missing, the first user is chosen,
    // or none when the list is empty; for example, after the session's own user is deleted, the
    // first listed user is selected.
    const int found = UserNameComboBox->findText(name, Qt::MatchFixedString);   // no case
    const QSignalBlocker quiet(UserNameComboBox);
    UserNameComboBox->setCurrentIndex(found >= 0 ? found : (UserNameComboBox->count() > 0 ? 0 : -1));
}

QString TUsersGroupsForm::chosenUser() const
{
    // Empty when no user is chosen; every action tests for that before touching the catalog.
    return UserNameComboBox->currentIndex() >= 0 ? UserNameComboBox->currentText() : QString();
}

void TUsersGroupsForm::FillGroupLists()
{
    AvailableGroupsListBox->clear();
    MemberOfListBox->clear();
    QStringList available = Membership::programGroups(m_catalog);
    const QString user = chosenUser();
    const QStringList memberOf = user.isEmpty() ? QStringList()
                                                : Membership::programGroupsOf(m_catalog, user);
    // Groups the user belongs to are removed from the available list, compared without case, so no
    // group shown under Member Of is also offered under Available Groups.
    available.removeIf([&](const QString &g) { return memberOf.contains(g, Qt::CaseInsensitive); });
    AvailableGroupsListBox->addItems(available);
    MemberOfListBox->addItems(memberOf);
}

// Asks the catalog directly rather than reading the lists; returns false when no user is chosen.
bool TUsersGroupsForm::UserInGroup(const QString &group)
{
    const QString user = chosenUser();
    return !user.isEmpty() && Membership::inGroup(m_catalog, user, group);
}

void TUsersGroupsForm::UserNameComboBoxChange() { FillGroupLists(); }

void TUsersGroupsForm::AddButtonClick()
{
    const QString user = chosenUser();
    if (user.isEmpty() || !hasSelection(AvailableGroupsListBox))
        return;
    // The catalog is changed first, so if joinGroup throws, the lists stay as they were.
    Membership::joinGroup(m_catalog, user, AvailableGroupsListBox->currentItem()->text());
    moveCurrent(AvailableGroupsListBox, MemberOfListBox);
}

void TUsersGroupsForm::RemoveButtonClick()
{
    const QString user = chosenUser();
    if (user.isEmpty() || !hasSelection(MemberOfListBox))
        return;
    // As with Add, the catalog changes before the entry moves, so a throwing leaveGroup leaves the
    // lists untouched.
    Membership::leaveGroup(m_catalog, user, MemberOfListBox->currentItem()->text());
    moveCurrent(MemberOfListBox, AvailableGroupsListBox);
}

void TUsersGroupsForm::NewButtonClick()
{
    QString entered;
    {
        // newUsersNeedAPassword decides whether the dialog asks for a password. The user list is
        // refilled only when a user was added; afterwards the entered name is selected and its
        // groups shown.
        TNewUserForm dialog(m_catalog.newUsersNeedAPassword(), this);
        if (dialog.exec() == QDialog::Accepted) {
            entered = dialog.userName();
            m_catalog.addUser(entered, dialog.password());   // none for a file's new user
            FillUserList();
        }
    }
    selectUser(entered);
    FillGroupLists();
}

void TUsersGroupsForm::DeleteButtonClick()
{
    const QString user = chosenUser();
    if (user.isEmpty())
        return;
    // Whether or not deletion is confirmed, the lists are refilled and the selection returns to
    // the session's user, so a refusal also moves away from the user that was shown.
    if (Prompter::instance().confirm(QStringLiteral("Delete user ") + user +
                                     QStringLiteral(" are you sure?")))
        m_catalog.deleteUser(user);
    FillUserList();
    selectUser(m_session.UserName);
    FillGroupLists();
}

void UsersGroupsActionExecute(QWidget *parent, Catalog &catalog, const SessionState &session)
{
    // FormShow fills the combo and lists before exec shows the dialog; without it the dialog would
    // open empty.
    TUsersGroupsForm form(catalog, session, parent);
    form.FormShow();
    form.exec();
}
