// Resource, control and command ids.
#pragma once

#define IDI_MAIN 101
#define IDR_MAINMENU 102
#define IDD_INFO 103
#define IDD_SENDFILE 104
#define IDD_LOOKUP 105

#define IDC_CONNECT 5001
#define IDC_SEND 5002
#define IDC_OPEN_STREAM 5003
#define IDC_OWN_SERVER 5004

#define IDM_LOOKUP 40001
#define IDM_SEND_FILE 40003
#define IDM_NEW_WINDOW 40004
#define IDM_EXIT 40006
#define IDM_HELP 40007
#define IDM_INFO 40008

#define IDC_BROWSE 1001
#define IDC_FILE_PATH 1002
#define IDC_SEND_FILE 1003
#define IDC_LOOKUP_START 1004
#define IDC_LOOKUP_USE 1005
#define IDC_LOOKUP_RESULT 1006

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
