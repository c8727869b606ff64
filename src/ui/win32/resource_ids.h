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
