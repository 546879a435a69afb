// The About box: dialog template 100 with the program's icon, name and version.
#pragma once

#include "platform/framework/dialog.h"

class CAboutBox : public CDialog {
public:
    CAboutBox();
    BOOL OnInitDialog() override;
};
