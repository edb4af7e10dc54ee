// The company form's logo: only a sound picture of a known format and size goes in, as PNG.
#include "editformsfixture.h"

#include "client/editforms/logofile.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

using tk::client::EntityKind;
using tk::dataset::ClientDataSet;
using tk::ui::EditForm;
using tk::ui::testing::clickButton;

namespace {

// Encodes the image in the named format into memory; a format Qt cannot write fails the
// expectation.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The eight bytes every PNG file starts with; the length is given so the array holds exactly those
// bytes and no terminator.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A BMP whose header claims far more pixels than its few bytes hold.
QByteArray bomb()
{
    // In a BMP the width is the little-endian 32-bit value at byte 18 and the height the one at
    // byte 22. Writing 10000 into both claims 100 million pixels, while the pixel data stays that
    // of one pixel.
    QByteArray bytes = encoded(picture(1, 1, Qt::red), "BMP");
    qToLittleEndian<qint32>(10000, bytes.data() + 18);
    qToLittleEndian<qint32>(10000, bytes.data() + 22);
    return bytes;
}

// One refused file: the case name, a captureless function that makes its bytes, and the prefix the
// single message must start with.
struct BadLogo
{
    const char* name;
    QByteArray (*bytes)();
    const char* message; // the start of what the user is told
};

void PrintTo(const BadLogo& c, std::ostream* os) { *os << c.name; }

// Company 7 exists with a 2 x 2 blue PNG logo and is the current row of the company list, so the
// Edit command opens it. Picture files go into a temporary directory that is removed with the
// fixture.
class CompanyLogo : public EditFormsFixture
{
protected:
    QTemporaryDir files;
    QByteArray oldLogo = encoded(picture(2, 2, Qt::blue), "PNG");

    void SetUp() override
    {
        EditFormsFixture::SetUp();
        // Inserted through a session of its own with a bound parameter, so the binary logo goes in
        // byte for byte.
        auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("insert into corporate (c_codemp, c_empresa, c_logo, c_ativa) values (7, 'Us', :logo, false)");
        q.setParam("logo", oldLogo);
        q.execute();
        showList(taskarions->cds_corporate());
        ASSERT_TRUE(taskarions->cds_corporate().locate("c_codemp", 7));
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed, and so written out, when f leaves scope, before the form's dialog
        // reads it.
        return f.fileName();
    }

    // Loads the file through the form's open-picture dialog, then presses Ok.
    bool loadAndSave(const QString& path)
    {
        // Every nested dialog is taken to be the open-picture dialog; the reference cast throws
        // std::bad_cast on any other kind. The path is then chosen and accepted.
        nestedDialog = [path](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(path);
            static_cast<QDialog&>(files).accept(); // as the dialog's own button does
        };
        return withForm([&] { window->commands().Edit(EntityKind::Company); },
                        [](EditForm& form) {
                            clickButton(form, "Load Logo");
                            clickButton(form, "&Ok");
                        });
    }

    // Read on a fresh session, so it shows what the server holds rather than the client's cached
    // row.
    QByteArray storedLogo() const
    {
        auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql("select c_logo from corporate where c_codemp=7");
        q.open();
        return q.value(0).toByteArray();
    }
};

class RefusedLogo : public CompanyLogo, public ::testing::WithParamInterface<BadLogo>
{
};

// After a refused file the form closes on Ok with exactly one message shown, the stored logo
// unchanged and no apply sent, since the row was never changed.
TEST_P(RefusedLogo, IsExplainedAndTheOldLogoStays)
{
    EXPECT_FALSE(loadAndSave(file("logo.bin", GetParam().bytes())));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().front().startsWith(GetParam().message)) << messages.texts().front().toStdString();
    EXPECT_EQ(storedLogo(), oldLogo);
    EXPECT_EQ(applies(), 0) << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(
    , RefusedLogo,
    ::testing::Values(BadLogo{"NotAPicture", [] { return QByteArray("just some text, no picture"); },
                              "The file is not a PNG, JPEG or BMP picture."},
                      BadLogo{"Truncated",
                              [] {
                                  // Half of a valid PNG: the signature is right but the image data
                                  // ends early.
                                  const QByteArray png = encoded(picture(64, 64, Qt::green), "PNG");
                                  return png.left(png.size() / 2);
                              },
                              "The picture file is damaged"},
                      BadLogo{"HundredMegapixels", &bomb, "The picture is too large"},
                      BadLogo{"OverTheSizeLimit",
                              [] { return kPngSignature + QByteArray(int(tk::client::kLogoFileLimit), '\0'); },
                              "The picture file is larger than"},
                      BadLogo{"OtherFormat", [] { return encoded(picture(4, 4, Qt::red), "PPM"); },
                              "The file is not a PNG, JPEG or BMP picture."}),
    [](const auto& info) { return std::string(info.param.name); });

// A 40 x 30 JPEG loads with no message and is stored re-encoded: it starts with the PNG signature
// and decodes to the same size.
TEST_F(CompanyLogo, AJpegIsStoredAsPng)
{
    EXPECT_FALSE(loadAndSave(file("logo.jpg", encoded(picture(40, 30, Qt::red), "JPEG"))));
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    const QByteArray logo = storedLogo();
    EXPECT_TRUE(logo.startsWith(kPngSignature));
    EXPECT_EQ(QImage::fromData(logo).size(), QSize(40, 30));
}

TEST_F(CompanyLogo, ClearLogoEmptiesItOnOk)
{
    EXPECT_FALSE(withForm([&] { window->commands().Edit(EntityKind::Company); },
                          [](EditForm& form) {
                              clickButton(form, "Clear Logo");
                              // Clearing the logo alone puts the row into Edit, so Ok has a change
                              // to send.
                              EXPECT_EQ(form.dataSet().state(), ClientDataSet::State::Edit);
                              clickButton(form, "&Ok");
                          }));
    EXPECT_TRUE(storedLogo().isEmpty());
}

// Whether the picture holds a pixel near the colour.
bool shows(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 60)
                return true;
        }
    return false;
}

TEST_F(CompanyLogo, ALogoLoadedOnANewCompanyShowsWholeInItsBox)
{
    // Red across the top, blue across the bottom, green between: a box that shows a band only misses
    // one end or both.
    QImage logo = picture(300, 300, Qt::green);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x) {
            logo.setPixelColor(x, y, Qt::red);
            // 299 - y mirrors the row, so y from 0 to 29 paints rows 299 down to 270 blue.
            logo.setPixelColor(x, 299 - y, Qt::blue);
        }
    const QString path = file("logo.png", encoded(logo, "PNG"));
    nestedDialog = [path](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(path);
        static_cast<QDialog&>(files).accept();
    };
    QImage shown;
    withForm([&] { window->commands().Add(EntityKind::Company); },
             [&](EditForm& form) {
                 clickButton(form, "Load Logo");
                 QWidget* box = form.findChild<QWidget*>("cxDBImage1");
                 ASSERT_NE(box, nullptr);
                 // grab renders the box as it is shown, so the colour checks see what the user
                 // would see of the picture.
                 shown = box->grab().toImage();
                 // Cancel drops the new company; only what the box showed is checked.
                 clickButton(form, "&Cancel");
             });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(shows(shown, Qt::red)) << "the top of the picture";
    EXPECT_TRUE(shows(shown, Qt::green));
    EXPECT_TRUE(shows(shown, Qt::blue)) << "the bottom of the picture";
}

} // namespace
