/* The rename dialog's template and its name field; read by the resource
   compiler too, so plain C. */
#pragma once

#define IDD_RENAME 300
#define IDC_RENAME_NAME 3000
