/*
 * Lets the signed-in user change their own password. The constructor shows the user name and three
 * masked fields, and OK runs OKButtonClick. That method checks the old password against the
 * session, then the new one's length, then its repetition, before asking the catalog to make the
 * change. On success the session keeps the new password and the dialog is accepted; a DbError from
 * the catalog empties all three fields, rejects the dialog and shows the message.
 * ChangePasswordActionExecute binds the catalog, runs the dialog modally and turns any
 * std::exception from building or running it into a message.
 */
#include "OkCancelDialog.h"
#include "TChangePasswordForm.h"

#include "Catalog.h"
#include "DbError.h"
#include "FormParts.h"
#include "Prompter.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a masked field capped at kMaxLength characters and wide enough for that many stars plus
// 16 pixels. For a 7-pixel star and a cap of 25, that is 7*25+16 = 191 pixels.
QLineEdit *passwordEdit(const QString &objectName, const QString &accessible, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessible);
    FormParts::hideAsStars(edit);
    edit->setMaxLength(TChangePasswordForm::kMaxLength);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('*')) *
                              TChangePasswordForm::kMaxLength + 16);
    return edit;
}

// Prefers a DbError's own message; any other std::exception falls back to what(), read in the
// local 8-bit encoding.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

TChangePasswordForm::TChangePasswordForm(Catalog &catalog, SessionState &session, QWidget *parent)
    : QDialog(parent), m_catalog(catalog), m_session(session)
{
    setObjectName(QStringLiteral("ChangePasswordForm"));
    setWindowTitle(tr("Change Password"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    // Each caption is made just before its field, so that assistive technology reads them in
    // order.
    auto *form = new QFormLayout;
    auto *userNameCaption = new QLabel(tr("User Name"), this);
    UserNameLabel = new QLabel(session.UserName, this);
    UserNameLabel->setObjectName(QStringLiteral("UserNameLabel"));
    UserNameLabel->setAccessibleDescription(tr("User Name"));
    form->addRow(userNameCaption, UserNameLabel);
    // Each row makes the caption before its field and sets the field as the caption's buddy, so
    // the caption's & shortcut moves focus to that field.
    const auto row = [&](const QString &objectName, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, this);
        QLineEdit *edit = passwordEdit(objectName, name, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    OldPasswordEdit = row(QStringLiteral("OldPasswordEdit"), tr("&Old Password"), tr("Old Password"));
    NewPasswordEdit = row(QStringLiteral("NewPasswordEdit"), tr("&New Password"), tr("New Password"));
    VerifyEdit = row(QStringLiteral("VerifyEdit"), tr("&Verify"), tr("Verify"));

    // The callback passed here is OKButtonClick rather than accept, so closing with OK goes
    // through the checks below.
    const OkCancelButtons buttons = layOutOkCancel(this, form, [this] { OKButtonClick(); });
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    OldPasswordEdit->setFocus();
}

void TChangePasswordForm::OKButtonClick()
{
    Prompter &prompter = Prompter::instance();
    const QString oldPassword = OldPasswordEdit->text();
    const QString newPassword = NewPasswordEdit->text();
    // The checks run in this order: old password, length, repetition. The first failure shows its
    // message, focuses the field to retype and leaves the dialog open. The old password is
    // compared with the session's copy, not read from the database.
    if (oldPassword != m_session.Password) {
        prompter.message(QStringLiteral("Old Password Incorrect"));
        OldPasswordEdit->setFocus();
        return;
    }
    // An empty new password fails here as well, because its size is 0.
    if (newPassword.size() < kMinLength) {
        prompter.message(QStringLiteral("Password must be at least 5 characters"));
        NewPasswordEdit->setFocus();
        return;
    }
    // A mismatch empties both new fields, so the user types both again from the start.
    if (newPassword != VerifyEdit->text()) {
        prompter.message(QStringLiteral("New Password and Verify do not agree, please retype"));
        NewPasswordEdit->clear();
        VerifyEdit->clear();
        NewPasswordEdit->setFocus();
        return;
    }
    try {
        m_catalog.changePassword(m_session.UserName, oldPassword, newPassword);
    } catch (const DbError &e) {
        // On a catalog failure the fields are emptied and the dialog rejected before the message,
        // so the caller sees a rejected dialog and shows no "Password Changed".
        OldPasswordEdit->clear();
        NewPasswordEdit->clear();
        VerifyEdit->clear();
        reject();
        prompter.message(e.message());
        return;
    }
    // The session's copy changes only after the catalog accepted the change, so the next
    // old-password check compares against the new one.
    m_session.Password = newPassword;
    accept();
}

// bindCatalog is called inside the try, so a failure to obtain the catalog is reported like a
// failure in the dialog. The function returns true only when the dialog was accepted.
bool ChangePasswordActionExecute(QWidget *parent, SessionState &session,
                                 const std::function<Catalog &()> &bindCatalog)
{
    bool changed = false;
    try {
        TChangePasswordForm form(bindCatalog(), session, parent);
        changed = form.exec() == QDialog::Accepted;
    } catch (const std::exception &e) {
        Prompter::instance().message(QStringLiteral("Change password failed because\r\n") +
                                     errorText(e));
        return false;
    }
    if (changed)
        Prompter::instance().message(QStringLiteral("Password Changed"));
    return changed;
}
