#pragma once

// The client's version text, "5.0.2g": sent at login and shown on the account-login window.
const char* GetClientVersionText();
