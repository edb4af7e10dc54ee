#pragma once

namespace tk::ui {
class EditForm;
}

namespace tk::client {

// "Load Logo" and "Clear Logo" under the company form's picture: a loaded file is checked and stored
// as PNG (logofile.h); a refused one is explained and the logo stays as it was. Either button puts
// the row into edit state, and Ok sends the logo with the rest of the row.
void addLogoButtons(tk::ui::EditForm& form);

} // namespace tk::client
