/*
 * Reads and writes the three system parameter fields through the caller's dataset, using the
 * statement from ShellStatements. Only the first row of the result is read or changed.
 */
#include "SystemParameters.h"

#include "Dataset.h"
#include "ScratchQuery.h"
#include "ShellStatements.h"

void ReadSystemParameters(Dataset &ADOQuery1, SystemParameters &out)
{
    ScratchQuery scratch(ADOQuery1, ShellStatements::systemParameters());
    ADOQuery1.open();
    // Fields go into a default-built SystemParameters, and out is assigned once at the end, so an
    // empty result gives out the defaults instead of leaving its old values.
    SystemParameters read;
    if (!ADOQuery1.isEmpty()) {
        ADOQuery1.first();
        read.DueDateDuration = ADOQuery1.field(QStringLiteral("DueDateDuration")).asFloat();
        read.AutoGenerateAction = ADOQuery1.field(QStringLiteral("AutoGenerateAction")).asBoolean();
        read.AllowCompleteCall = ADOQuery1.field(QStringLiteral("AllowCompleteCall")).asBoolean();
    }
    out = read;
}

void WriteSystemParameters(Dataset &ADOQuery1, const SystemParameters &params)
{
    ScratchQuery scratch(ADOQuery1, ShellStatements::systemParameters());
    ADOQuery1.open();
    ADOQuery1.first();
    // With no row yet, insert creates one; otherwise the first row is edited, so repeated writes
    // never add a second row.
    if (ADOQuery1.isEmpty())
        ADOQuery1.insert();
    else
        ADOQuery1.edit();
    ADOQuery1.field(QStringLiteral("DueDateDuration")).setValue(params.DueDateDuration);
    ADOQuery1.field(QStringLiteral("AutoGenerateAction")).setValue(params.AutoGenerateAction);
    ADOQuery1.field(QStringLiteral("AllowCompleteCall")).setValue(params.AllowCompleteCall);
    ADOQuery1.post();
}
