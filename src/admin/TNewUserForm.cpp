/*
 * Collects the name of a new user and, when asked to, a masked password with its repetition.
 * accept() is the single gate that closes the dialog with OK. It checks the name through
 * Membership::isAcceptableNewUserName, then the password through passwordAccepted, and only when
 * both pass does it hand over to QDialog::accept. The caller then reads userName() and password();
 * password() is empty when no password fields were built.
 */
#include "OkCancelDialog.h"
#include "TNewUserForm.h"

#include "FormParts.h"
#include "Membership.h"
#include "Prompter.h"
#include "TChangePasswordForm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A caption and its field, made in that order so that assistive technology reads them so.
QLineEdit *addRow(QFormLayout *form, const QString &caption, const QString &objectName,
                  const QString &accessible, int characters, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessible);
    // The width is the advance of 'M' times characters, e.g. 20 characters with a 9-pixel M give
    // 180 pixels. No length cap is set here, so the password fields set theirs separately.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * characters);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

} // namespace

TNewUserForm::TNewUserForm(bool asksPassword, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewUserForm"));
    setWindowTitle(tr("New User"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    auto *form = new QFormLayout;
    NameEdit = addRow(form, tr("&Name"), QStringLiteral("NameEdit"), tr("Name"), 20, this);
    // Only with asksPassword are PasswordEdit and VerifyEdit created; otherwise they stay nullptr,
    // which password() and passwordAccepted() test for.
    if (asksPassword) {
        const int width = TChangePasswordForm::kMaxLength;
        PasswordEdit = addRow(form, tr("&Password"), QStringLiteral("PasswordEdit"),
                              tr("Password"), width, this);
        VerifyEdit =
            addRow(form, tr("&Verify"), QStringLiteral("VerifyEdit"), tr("Verify"), width, this);
        for (QLineEdit *edit : {PasswordEdit, VerifyEdit}) {
            FormParts::hideAsStars(edit);
            edit->setMaxLength(TChangePasswordForm::kMaxLength);
        }
    }

    // OK calls the overridden accept, so the name and password checks apply to OK and to any other
    // path that accepts the dialog.
    const OkCancelButtons buttons = layOutOkCancel(this, form, [this] { accept(); });
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    NameEdit->setFocus();
}

QString TNewUserForm::userName() const { return NameEdit->text(); }

QString TNewUserForm::password() const { return PasswordEdit ? PasswordEdit->text() : QString(); }

// Returns true when there are no password fields. Otherwise, a password shorter than kMinLength or
// a Verify that differs shows a message, focuses the password field and returns false. A mismatch
// also empties both fields.
bool TNewUserForm::passwordAccepted()
{
    if (!PasswordEdit)
        return true;
    Prompter &prompter = Prompter::instance();
    if (PasswordEdit->text().size() < TChangePasswordForm::kMinLength) {
        prompter.message(QStringLiteral("Password must be at least %1 characters")
                             .arg(TChangePasswordForm::kMinLength));
        PasswordEdit->setFocus();
        return false;
    }
    if (PasswordEdit->text() != VerifyEdit->text()) {
        prompter.message(QStringLiteral("Password and Verify do not agree, please retype"));
        PasswordEdit->clear();
        VerifyEdit->clear();
        PasswordEdit->setFocus();
        return false;
    }
    return true;
}

// The name is checked before the password, so a bad name is reported first even when the password
// is also wrong.
void TNewUserForm::accept()
{
    if (!Membership::isAcceptableNewUserName(userName())) {
        Prompter::instance().message(QString::fromLatin1(Membership::kUserNameLengthText));
        NameEdit->setFocus();
        return;
    }
    if (passwordAccepted())
        QDialog::accept();
}
