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
