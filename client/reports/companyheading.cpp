/*
 * Builds the three objects that head a report, read from the frxDBD_r_corp_ativa dataset: a 36 by
 * 14 logo picture at the origin, then a name text and a stretching details text 7 units lower,
 * both starting 40 units in and filling the rest of width.
 */
#include "client/reports/companyheading.h"

#include "client/reports/reportobjects.h"

namespace tk::client {

using namespace tk::report;

std::vector<ReportObject> companyHeading(double width)
{
    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.field = QStringLiteral("frxDBD_r_corp_ativa.C_logo");
    logo.rect = QRectF(0, 0, 36, 14);
    const ReportObject name =
        reportText(QStringLiteral("[frxDBD_r_corp_ativa.C_Empresa]"), {40, 0, width - 40, 6}, true);
    ReportObject details;
    details.text = QStringLiteral("[frxDBD_r_corp_ativa.C_Details]");
    details.rect = QRectF(40, 7, width - 40, 6);
    details.stretch = true;
    return {logo, name, details};
}

} // namespace tk::client
