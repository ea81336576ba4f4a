#pragma once

#include "DirectoryFixture.h"

#include "DBNavigator.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TOrgForm.h"
#include "TPeopleForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

// The Organisations and People windows over the seeded desk, opened by the main window's
// commands as the program wires them: each command opens its window once and brings it forward
// afterwards, and the hooks reach the open People window. The find window is a stand-in that
// records what it was asked to search.
class OrgPeopleFixture : public DirectoryFixture
{
protected:
    struct FindRequest
    {
        QWidget *over;
        QString source;
    };

    void SetUp() override
    {
        DirectoryFixture::SetUp();
        main->setCommandHandler(QStringLiteral("OrgsPeople1"), [this] {
            main->showSingleInstance(main->OrgForm, [this] { return new TOrgForm(ctx()); });
        });
        main->setCommandHandler(QStringLiteral("People1"), [this] {
            main->showSingleInstance(main->PeopleForm, [this] { return new TPeopleForm(ctx()); });
        });
        main->locatePerson = [](QWidget *w, int personId) {
            auto *people = qobject_cast<TPeopleForm *>(w);
            return people && people->locatePerson(personId);
        };
        main->findInDataSource = [this](QWidget *over, DataSource &source) {
            finds.append({over, source.objectName()});
        };
        main->resize(1100, 800);
        main->show();
    }

    TOrgForm *openOrgs()
    {
        main->execute(QStringLiteral("OrgsPeople1"));
        return qobject_cast<TOrgForm *>(main->OrgForm.data());
    }
    TPeopleForm *openPeople()
    {
        main->execute(QStringLiteral("People1"));
        return qobject_cast<TPeopleForm *>(main->PeopleForm.data());
    }

    // As the user presses a navigator button (its work, then the window's follow-up).
    static void press(DBNavigator *navigator, DBNavigator::Button which)
    {
        QToolButton *b = navigator->button(which);
        ASSERT_TRUE(b->isEnabled()) << DBNavigator::hint(which).toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Closed windows are deleted once the event loop gets to them.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QVariant value(const QString &sql)
    {
        QSqlQuery q = e->select(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int valueId(const char *description)
    {
        return value(QStringLiteral("SELECT ValueID FROM tblValuesList WHERE Description = '%1'")
                         .arg(QLatin1String(description)))
            .toInt();
    }
    // The values of one user-field category, replaced by these descriptions in Sequence order.
    void setCategoryValues(const char *category, const QStringList &descriptions)
    {
        const int id = value(QStringLiteral("SELECT ValueCategoryID FROM tblValueCategory WHERE "
                                            "ValueCategory = '%1'").arg(QLatin1String(category)))
                           .toInt();
        e->execute(QStringLiteral("DELETE FROM tblValuesList WHERE ValueCategoryID = :c"),
                   {{QStringLiteral("c"), id}});
        // Inserted last first, so that only Sequence gives the order.
        for (qsizetype i = descriptions.size() - 1; i >= 0; --i)
            e->execute(QStringLiteral("INSERT INTO tblValuesList (ValueCategoryID, Description, "
                                      "Sequence, IsDefault) VALUES (:c, :d, :s, False)"),
                       {{QStringLiteral("c"), id}, {QStringLiteral("d"), descriptions[i]},
                        {QStringLiteral("s"), int(i + 1)}});
    }
    QStringList captions(const std::array<QLabel *, 5> &labels)
    {
        QStringList texts;
        for (QLabel *l : labels)
            texts << l->text();
        return texts;
    }

    QList<FindRequest> finds;
};
