#pragma once
// The identifiers of the dialog templates and of their controls, shared by the
// resource scripts (*.rc beside the views) and the views that drive them.
//
// The resource compiler reads this file too: plain #define lines only.
// Templates are numbered from 100. A control's identifier is unique within its
// dialog, pages included, since the views and the tests find a control by it;
// its name keeps the control's kind prefix (E_ edit, M_ memo, L_ label,
// B_ button, CB_ check box or drop-down list, RB_ radio button, SG_ grid).
// The OK and Close buttons of every dialog are IDOK and IDCANCEL, so Enter and
// Esc reach them.

// The start-up password dialog (TFrm_PasswordInput).
#define IDD_PASSWORD_INPUT 100
#define IDC_PASSWORD_INPUT_E_PASSWORD 1001
#define IDC_PASSWORD_INPUT_L_PASSWORD 1002

// The exclusion patterns' list (TFrm_ExcludeTextList); B_OK is IDOK, and Esc closes.
#define IDD_EXCLUDE_TEXT_LIST 101
#define IDC_EXCLUDE_TEXT_LIST_SG_EXCLUDE_TEXT 1101
#define IDC_EXCLUDE_TEXT_LIST_B_UP 1102
#define IDC_EXCLUDE_TEXT_LIST_B_DOWN 1103
#define IDC_EXCLUDE_TEXT_LIST_B_NEW 1104
#define IDC_EXCLUDE_TEXT_LIST_B_UPDATE 1105
#define IDC_EXCLUDE_TEXT_LIST_B_DELETE 1106
#define IDC_EXCLUDE_TEXT_LIST_CB_HISTORY_DELETE 1107

// One exclusion pattern (TFrm_ExcludeTextEdit); B_OK and B_Cancel are IDOK and IDCANCEL.
#define IDD_EXCLUDE_TEXT_EDIT 102
#define IDC_EXCLUDE_TEXT_EDIT_L_EXCLUDE_TEXT 1201
#define IDC_EXCLUDE_TEXT_EDIT_E_EXCLUDE_TEXT 1202
#define IDC_EXCLUDE_TEXT_EDIT_L_MEMO 1203
#define IDC_EXCLUDE_TEXT_EDIT_E_MEMO 1204

// The watched windows' list (TFrm_WindowWatchList); B_OK is IDOK.
#define IDD_WINDOW_WATCH_LIST 103
#define IDC_WINDOW_WATCH_LIST_SG_WINDOW_WATCH 1301
#define IDC_WINDOW_WATCH_LIST_RB_WATCH_NO 1302
#define IDC_WINDOW_WATCH_LIST_RB_WATCH_YES 1303
#define IDC_WINDOW_WATCH_LIST_B_NEW 1304
#define IDC_WINDOW_WATCH_LIST_B_UPDATE 1305
#define IDC_WINDOW_WATCH_LIST_B_DELETE 1306

// One watched window (TFrm_WindowWatchEdit); B_OK and B_Cancel are IDOK and IDCANCEL.
#define IDD_WINDOW_WATCH_EDIT 104
#define IDC_WINDOW_WATCH_EDIT_L_CLASS 1401
#define IDC_WINDOW_WATCH_EDIT_E_CLASS 1402
#define IDC_WINDOW_WATCH_EDIT_L_WINDOW 1403
#define IDC_WINDOW_WATCH_EDIT_E_WINDOW 1404
#define IDC_WINDOW_WATCH_EDIT_L_EXE_PATH 1405
#define IDC_WINDOW_WATCH_EDIT_E_EXE_PATH 1406
#define IDC_WINDOW_WATCH_EDIT_L_MEMO 1407
#define IDC_WINDOW_WATCH_EDIT_E_MEMO 1408
#define IDC_WINDOW_WATCH_EDIT_CB_USE_REGEX 1409
#define IDC_WINDOW_WATCH_EDIT_B_WINDOW_LIST 1410

// The window picker (TFrm_WindowWatchWindowList); B_Select and B_Cancel are IDOK and IDCANCEL.
#define IDD_WINDOW_WATCH_WINDOW_LIST 105
#define IDC_WINDOW_WATCH_WINDOW_LIST_SG_WINDOW 1501

// The snippet groups' list (TFrm_SnippetGroupList); B_OK is IDOK, and Esc closes.
#define IDD_SNIPPET_GROUP_LIST 106
#define IDC_SNIPPET_GROUP_LIST_SG_SNIPPET_GROUP 1601
#define IDC_SNIPPET_GROUP_LIST_B_UP 1602
#define IDC_SNIPPET_GROUP_LIST_B_DOWN 1603
#define IDC_SNIPPET_GROUP_LIST_B_NEW 1604
#define IDC_SNIPPET_GROUP_LIST_B_UPDATE 1605
#define IDC_SNIPPET_GROUP_LIST_B_DELETE 1606
#define IDC_SNIPPET_GROUP_LIST_L_SNIPPET_GROUP_MAX 1607

// The name of one snippet group (TFrm_SnippetGroupEdit); B_OK and B_Cancel are IDOK and IDCANCEL.
#define IDD_SNIPPET_GROUP_EDIT 107
#define IDC_SNIPPET_GROUP_EDIT_L_SNIPPET_GROUP 1701
#define IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP 1702

// The snippets of a group (TFrm_SnippetList); B_OK is IDOK, and Esc closes.
#define IDD_SNIPPET_LIST 108
#define IDC_SNIPPET_LIST_L_SNIPPET_GROUP 1801
#define IDC_SNIPPET_LIST_CB_SNIPPET_GROUP 1802
#define IDC_SNIPPET_LIST_SG_SNIPPET 1803
#define IDC_SNIPPET_LIST_B_UP 1804
#define IDC_SNIPPET_LIST_B_DOWN 1805
#define IDC_SNIPPET_LIST_B_NEW 1806
#define IDC_SNIPPET_LIST_B_UPDATE 1807
#define IDC_SNIPPET_LIST_B_DELETE 1808
#define IDC_SNIPPET_LIST_B_MOVE 1809
#define IDC_SNIPPET_LIST_L_SNIPPET_MAX 1810

// The move of a snippet to another group (TFrm_SnippetMove); B_OK and B_Cancel are IDOK and IDCANCEL.
#define IDD_SNIPPET_MOVE 109
#define IDC_SNIPPET_MOVE_L_SNIPPET_GROUP 1901
#define IDC_SNIPPET_MOVE_CB_SNIPPET_GROUP 1902

// The item editor (TFrm_Edit); B_Regist and B_Cancel are IDOK and IDCANCEL.
// The entries of its macro menu (built by the view) are numbered in order.
#define IDD_ITEM_EDIT 110
#define IDC_ITEM_EDIT_M_EDIT 2001
#define IDC_ITEM_EDIT_L_EDIT_MAX 2002
#define IDC_ITEM_EDIT_L_TEXT_SIZE 2003
#define IDC_ITEM_EDIT_L_MEMO 2004
#define IDC_ITEM_EDIT_E_MEMO 2005
#define IDC_ITEM_EDIT_L_HOTKEY 2006
#define IDC_ITEM_EDIT_E_HOTKEY 2007
#define IDC_ITEM_EDIT_B_SEND_CLIPBOARD 2008
#define IDC_ITEM_EDIT_MI_MACRO_1 2101
#define IDC_ITEM_EDIT_MI_MACRO_2 2102
#define IDC_ITEM_EDIT_MI_MACRO_3 2103
#define IDC_ITEM_EDIT_MI_MACRO_4 2104
#define IDC_ITEM_EDIT_MI_MACRO_5 2105
#define IDC_ITEM_EDIT_MI_MACRO_6 2106
#define IDC_ITEM_EDIT_MI_MACRO_7 2107
#define IDC_ITEM_EDIT_MI_MACRO_8 2108
#define IDC_ITEM_EDIT_MI_MACRO_9 2109
