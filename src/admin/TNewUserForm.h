#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "New User": the name of a user to create. OK is the default button and closes the dialog only
// for a name of 4 to 20 characters; otherwise it says so and stays open. Esc cancels.
//
// On a database server every user has a password from the start, so there the dialog also
// asks for it, under the rules of Change Password: at least 5 characters (at most 25), Verify
// repeating it (else both are emptied). A new user of a database file starts without one.
class TNewUserForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewUserForm(bool asksPassword = false, QWidget *parent = nullptr);

    QString userName() const;
    QString password() const; // empty when the dialog does not ask for one

    QLineEdit *NameEdit;
    QLineEdit *PasswordEdit = nullptr; // only when it asks for a password
    QLineEdit *VerifyEdit = nullptr;
    QPushButton *OKButton;
    QPushButton *CancelButton;

public slots:
    void accept() override;

private:
    bool passwordAccepted();
};
