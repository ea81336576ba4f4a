#include "OkCancelDialog.h"
#include "TNewUserForm.h"

#include "FormParts.h"
#include "Membership.h"
#include "PostgresRoles.h"
#include "Prompter.h"
#include "TChangePasswordForm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *lineEdit(const QString &objectName, const QString &accessible, int characters,
                    QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessible);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * characters);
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

    // Each caption is made just before its field, so that assistive technology reads them in
    // order.
    auto *form = new QFormLayout;
    const auto row = [&](QLineEdit *edit, const QString &caption) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    NameEdit = row(lineEdit(QStringLiteral("NameEdit"), tr("Name"), 20, this), tr("&Name"));
    const auto passwordRow = [&](const QString &objectName, const QString &accessible,
                                 const QString &caption) {
        QLineEdit *edit = row(lineEdit(objectName, accessible, TChangePasswordForm::kMaxLength, this),
                              caption);
        FormParts::hideAsStars(edit);
        edit->setMaxLength(TChangePasswordForm::kMaxLength);
        return edit;
    };
    if (asksPassword) {
        PasswordEdit = passwordRow(QStringLiteral("PasswordEdit"), tr("Password"), tr("&Password"));
        VerifyEdit = passwordRow(QStringLiteral("VerifyEdit"), tr("Verify"), tr("&Verify"));
    }

    const OkCancelButtons buttons = layOutOkCancel(this, form, [this] { accept(); });
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    NameEdit->setFocus();
}

bool TNewUserForm::asksPasswordFor(Catalog &catalog)
{
    return dynamic_cast<PostgresRoles *>(&catalog) != nullptr;
}

QString TNewUserForm::userName() const { return NameEdit->text(); }

QString TNewUserForm::password() const { return PasswordEdit ? PasswordEdit->text() : QString(); }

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
