#include "client/reports/companyheading.h"

namespace tk::client {

using namespace tk::report;

std::vector<ReportObject> companyHeading(double width)
{
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.field = QStringLiteral("frxDBD_r_corp_ativa.C_logo");
    logo.rect = QRectF(0, 0, 36, 14);
    ReportObject name;
    name.text = QStringLiteral("[frxDBD_r_corp_ativa.C_Empresa]");
    name.rect = QRectF(40, 0, width - 40, 6);
    name.hasFont = true;
    name.font.bold = true;
    ReportObject details;
    details.text = QStringLiteral("[frxDBD_r_corp_ativa.C_Details]");
    details.rect = QRectF(40, 7, width - 40, 6);
    details.stretch = true;
    return {logo, name, details};
}

} // namespace tk::client
