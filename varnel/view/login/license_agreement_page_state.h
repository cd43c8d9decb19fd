#pragma once

// The agreement dialog's tick, kept only while the dialog is open.
struct LicenseAgreementPageState {
    bool ticked = false;
};
