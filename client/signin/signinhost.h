#pragma once

namespace tk::client {

// The window a user signs in to, as the sign-in dialog sees it: the dialog shows who signed in and
// may offer the help, without knowing which window that is.
class SignInHost
{
public:
    virtual void ShowCurrentUser() = 0;
    virtual void OpenHelpFile() = 0;

protected:
    ~SignInHost() = default;
};

} // namespace tk::client
