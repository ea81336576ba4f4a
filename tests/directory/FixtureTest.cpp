/*
 * Checks that the directory fixture opens on two organisations and shares its constants.
 */
#include "DirectoryFixture.h"

#include "Dataset.h"

using DirectoryDesk = DirectoryFixture;

TEST_F(DirectoryDesk, OpensOnTheSeededOrganisations)
{
    EXPECT_EQ(dm->OrgADOQuery->recordCount(), 2);
    EXPECT_EQ(&ctx().constants, &constants);
}
