/*
 * Routes every dialog of the program through one process-wide Prompter. instance() makes a
 * QtPrompter on first use unless install() has already put another one in the holder, and
 * parentWidget() supplies the window that each Qt dialog is parented to. QtPrompter turns each
 * request into a modal Qt dialog; ScriptedPrompter records what was asked and answers from queues,
 * taking answers from the front. When a scripted queue runs dry, the answer is Cancel, or Yes for
 * confirm. install() destroys the prompter it replaces, so a reference kept from an earlier
 * instance() call must not be used after it.
 */
#include "Prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

// A function-local static is built on first use, so the holder exists whatever order static
// objects are initialised in.
std::unique_ptr<Prompter> &holder()
{
    static std::unique_ptr<Prompter> p;
    return p;
}

// QPointer clears itself when the widget is destroyed. parentWidget() then returns null, and
// dialogs open without a parent instead of over a deleted window.
QPointer<QWidget> &parentHolder()
{
    static QPointer<QWidget> w;
    return w;
}

// An empty display name falls back to the fixed title, so a box never shows a blank caption.
QString title() { return QApplication::applicationDisplayName().isEmpty()
                             ? QStringLiteral("Vellomar") : QApplication::applicationDisplayName(); }

// Message texts use "\r\n" for line breaks; Qt wants "\n".
QString lines(const QString &text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

Prompter &Prompter::instance()
{
    auto &p = holder();
    if (!p)
        p = std::make_unique<QtPrompter>();
    return *p;
}

void Prompter::install(std::unique_ptr<Prompter> prompter) { holder() = std::move(prompter); }

void Prompter::setParentWidget(QWidget *parent) { parentHolder() = parent; }

QWidget *Prompter::parentWidget() { return parentHolder().data(); }

// Each Kind maps to one icon; the box only has OK, so it returns nothing.
void QtPrompter::message(const QString &text, Kind kind)
{
    QMessageBox box(parentWidget());
    box.setWindowTitle(title());
    box.setText(lines(text));
    switch (kind) {
    case Kind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtPrompter::confirm(const QString &text)
{
    // Yes is the default button, so Enter confirms; any result other than Yes counts as false.
    return QMessageBox::question(parentWidget(), title(), lines(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPrompter::input(const QString &caption, const QString &prompt, QString *value)
{
    bool ok = false;
    // The current *value seeds the edit. On Cancel, *value is left as it was.
    const QString v = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = v;
    return ok;
}

bool QtPrompter::choose(const QString &caption, const QString &prompt, const QStringList &choices,
                        QString *value)
{
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(choices);
    // The box is editable, so a value that is not among the choices can be typed; *value is shown
    // first.
    dialog.setComboBoxEditable(true);
    dialog.setTextValue(*value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = dialog.textValue();
    return true;
}

QString QtPrompter::openFileName(const QString &caption, const QString &folder, const QString &filter,
                                 const QString &defaultSuffix)
{
    QFileDialog dialog(parentWidget(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets only a file that already exists be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // An empty string stands for both Cancel and an accept with nothing selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtPrompter::saveFileName(const QString &caption, const QString &folder, const QString &filter,
                                 const QString &defaultSuffix)
{
    QFileDialog dialog(parentWidget(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool QtPrompter::chooseColor(qint64 *bgr)
{
    // Unpacks 0x00BBGGRR one byte at a time: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const QColor initial(int(*bgr & 0xFF), int((*bgr >> 8) & 0xFF), int((*bgr >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(initial, parentWidget());
    if (!c.isValid())
        return false;
    *bgr = qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
    return true;
}

// Only records the message; there is nothing to answer.
void ScriptedPrompter::message(const QString &text, Kind kind) { messages.append({kind, text}); }

bool ScriptedPrompter::confirm(const QString &text)
{
    questions << text;
    // An empty queue answers Yes, so tests script only the No answers they need.
    return confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
}

bool ScriptedPrompter::input(const QString &, const QString &prompt, QString *value)
{
    questions << prompt;
    // An empty queue acts as Cancel and leaves *value untouched.
    if (inputAnswers.isEmpty())
        return false;
    // An answer of (false, text) also cancels; its text is then ignored.
    const auto [ok, text] = inputAnswers.takeFirst();
    if (ok)
        *value = text;
    return ok;
}

bool ScriptedPrompter::choose(const QString &caption, const QString &prompt,
                              const QStringList &choices, QString *value)
{
    // choose() records the offered list and then reuses input(), so both share the inputAnswers
    // queue and the questions log.
    choicesOffered << choices;
    return input(caption, prompt, value);
}

QString ScriptedPrompter::openFileName(const QString &caption, const QString &folder,
                                       const QString &, const QString &)
{
    fileCaptions << caption;
    fileFolders << folder;
    // The filter and suffix are ignored; an empty string taken from the queue reads as Cancel.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedPrompter::saveFileName(const QString &caption, const QString &, const QString &,
                                       const QString &)
{
    // No folder is recorded here, so fileFolders holds only the open dialogs.
    fileCaptions << caption;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool ScriptedPrompter::chooseColor(qint64 *bgr)
{
    if (colorAnswers.isEmpty())
        return false;
    *bgr = colorAnswers.takeFirst();
    return true;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown &m : messages)
        out << m.text;
    return out;
}
