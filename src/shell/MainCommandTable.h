#pragma once

// The commands the main window makes (TKELDMainMDIForm::mainActions() and valuesActions()), in
// the order of its lists. The menus and the tool bar place them by name.

// One command of the main window's list: the object name of its QAction, then how it shows.
struct MainCommand
{
    const char *name;
    const char *caption;
    const char *hint;       // tool tip and status tip; empty: none
    const char *shortcut;   // QKeySequence text; empty: none
    bool visible;
};

// MainActionList, in list order.
inline constexpr MainCommand kMainCommands[] = {
    {"EditCopy1", "&Copy", "Copy", "Ctrl+C", true},
    {"EditCut1", "Cu&t", "Cut", "Ctrl+X", true},
    {"EditPaste1", "&Paste", "Paste", "Ctrl+V", true},
    {"CallsActions1", "Calls && Actions", "View Calls and Actions", "Ctrl+N", true},
    {"OrgsPeople1", "Organisations && People", "Maintain Orgs", "Ctrl+O", true},
    {"People1", "People", "Maintain People", "Ctrl+E", true},
    {"WindowArrange1", "&Arrange", "", "", true},
    {"WindowCascade1", "&Cascade", "", "", true},
    {"WindowTileHorizontal1", "Tile &Horizontally", "", "", true},
    {"WindowTileVertical1", "&Tile Vertically", "", "", true},
    {"Find1", "Find", "Find Org by Phone or Person", "Ctrl+G", true},
    {"HelpContents1", "&Contents", "Help Contents", "F1", true},
    {"About1", "&About", "About KELD", "", true},
    {"Close1", "Close", "Exit Vellomar", "", true},
    // Ctrl+V belongs to Paste, which comes first in the menus; this one gets no key at all.
    {"ValuesList1", "Values List", "", "", false},
    {"ListReports", "List Reports", "Reports", "Ctrl+R", true},
    {"OptionsSetup", "Setup", "", "", false},
    {"CallsAddNew", "Calls", "Add New Call", "Ctrl+L", true},
    {"ActionsAddNew", "Actions", "Add New Action", "Ctrl+A", true},
    {"UrgencyFormOpen", "Urgency Values", "", "", false},
    {"CallsZoomView", "Zoom Calls", "Zoom Calls Read Only", "Ctrl+Z", true},
    {"ActionsZoomView", "Zoom Actions", "Zoom Actions Read Only", "Ctrl+M", true},
    {"QuickHelp", "Quick Help", "Quick Help on keys", "Ctrl+Q", true},
    {"LiveCallsByUser", "LiveCallsByUser", "Show Live Calls by Person", "Ctrl+Y", true},
    {"FindCallByCallID", "Find Call By CallID", "Find Call By Call ID", "Ctrl+D", true},
    {"RefreshAll", "Refresh All", "Refresh All Data", "", true},
    {"InvertSelectedGridRowAction", "Invert Selected Grid Row", "", "", true},
    {"UsersGroupsAction", "User Group Membership", "", "", false},
    {"ChangePasswordAction", "Change Password", "", "", true},
    {"ViewArchiveAction", "View Archive", "View an archive", "", true},
    {"ReOpenMainDBAction", "Open Live Data", "", "", false},
    // Ctrl+F finds within a window; with Shift it searches every call.
    {"SearchAllCalls", "Search All Calls", "Search All Calls by their Words", "Ctrl+Shift+F", true},
};

// ValuesActionList: small "..." buttons beside lookup fields, each opening the Values List
// window at one category.
struct ValuesCommand
{
    const char *name;
    const char *category;
};

inline constexpr ValuesCommand kValuesCommands[] = {
    {"ValuesListCallMethod", "Call Method"},
    {"ValuesListStatus", "Status"},
    {"ValuesListCallType", "Call Type"},
    {"ValuesListResolutionType", "Resolution Type"},
    {"ValuesListOrganisationType", "Organization Type"},
    {"ValuesListCountry", "Country"},
    {"ValuesListPersonType", "Person Type"},
};
