/*
 * Tests sign-in through usuario_valido on TRdm_Taskarions. Names and passwords match with case
 * ignored for A to Z only; other letters must be typed exactly, and nothing is trimmed. Only a
 * valid sign-in fills signedIn() with the user and type codes. Story tests cover two users sharing
 * a name, a failed sign-in, a password stored as plain text, and a user with no type, who signs in
 * holding no right.
 */
#include "userfixture.h"

using namespace tk::server;

namespace {

struct SignInCase
{
    const char* label;
    // The stored fields are saved through addUser; the typed fields are what usuario_valido
    // receives.
    const char* storedUser;
    const char* storedPassword;
    const char* typedUser;
    const char* typedPassword;
    // This marks the stored user deleted, which must make an otherwise matching sign-in fail.
    bool deleted;
    bool valid;
};

void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.label; }

using SignInStoryTest = UserFixture;

class SignInTest : public UserFixture, public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P(SignInTest, NamesAndPasswordsCompareWithoutCaseOfAToZOnly)
{
    const SignInCase& c = GetParam();
    addType(2, {"C_1"});
    // The strings are read as UTF-8 so the accented cases reach the server intact.
    addUser(7, QString::fromUtf8(c.storedUser), QString::fromUtf8(c.storedPassword), 2, c.deleted);
    const bool valid = rdm->runMethod(
        [&] { return rdm->usuario_valido(QString::fromUtf8(c.typedUser), QString::fromUtf8(c.typedPassword)); });
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(rdm->signedIn().signedIn, c.valid) << "only a valid sign-in binds the connection";
    if (c.valid) {
        EXPECT_EQ(rdm->signedIn().codUsu, 7);
        EXPECT_EQ(rdm->signedIn().tipoUsu, 2);
    }
}

// In AccentedLettersKeptAsTyped, only the ASCII letters change case and é and ä are typed as
// stored, so the sign-in is valid. Capital É or Ä counts as a different letter, so those sign-ins
// fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInTest,
    ::testing::Values(
        SignInCase{"AsStored", "maria", "Secret1", "maria", "Secret1", false, true},
        SignInCase{"UserNameInCapitals", "maria", "Secret1", "MARIA", "Secret1", false, true},
        SignInCase{"BothInOtherCase", "Maria", "Secret1", "mARIA", "sECRET1", false, true},
        SignInCase{"WrongPassword", "maria", "Secret1", "maria", "Secret2", false, false},
        SignInCase{"UnknownUser", "maria", "Secret1", "mario", "Secret1", false, false},
        SignInCase{"NoTrimming", "maria", "Secret1", "maria ", "Secret1", false, false},
        SignInCase{"EmptyNameOfNoOne", "maria", "Secret1", "", "", false, false},
        SignInCase{"AccentedLettersKeptAsTyped", "josé", "pässwort", "JOSé", "PäSSWORT", false, true},
        SignInCase{"AccentedCapitalInNameIsAnotherLetter", "josé", "pässwort", "JOSÉ", "pässwort", false, false},
        SignInCase{"AccentedCapitalInPasswordIsAnotherLetter", "jose", "pässwort", "jose", "PÄSSWORT", false, false},
        SignInCase{"DeletedUser", "maria", "Secret1", "maria", "Secret1", true, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SignInStoryTest, OfTwoLiveUsersWithOneNameTheOneWhosePasswordMatchesSignsIn)
{
    addType(2, {});
    addType(3, {});
    // The two live users share a name up to case but have different passwords and types.
    addUser(4, "pat", "first", 2);
    addUser(9, "PAT", "second", 3);
    // "SECOND" matches user 9's password "second" ignoring case, so user 9 and type 3 are bound,
    // not user 4.
    signIn(*rdm, "Pat", "SECOND");
    EXPECT_EQ(rdm->signedIn().codUsu, 9);
    EXPECT_EQ(rdm->signedIn().tipoUsu, 3);
}

TEST_F(SignInStoryTest, AFailedSignInKeepsAnUnsignedConnectionUnsigned)
{
    addUser(4, "pat", "first", 2);
    EXPECT_FALSE(rdm->runMethod([&] { return rdm->usuario_valido("pat", "guess"); }));
    // The connection stays unsigned, so anything that requires a sign-in is refused.
    EXPECT_THROW(rdm->requireSignedIn(), AccessDenied);
}

TEST_F(SignInStoryTest, APasswordStoredInTheClearNeverSignsIn)
{
    // The row is inserted directly, with the password text exactly as typed below.
    exec(*rdm,
         "insert into users (c_codusu, c_username, c_password, c_tipousu, c_excluido) "
         "values (3, 'old', 'plain', 0, false)");
    EXPECT_FALSE(rdm->runMethod([&] { return rdm->usuario_valido("old", "plain"); }));
}

TEST_F(SignInStoryTest, AUserWithoutATypeSignsInHoldingNoRight)
{
    // Type 0 exists, so the denial below cannot come from a missing type 0 row.
    addType(0, {}, false, true);
    exec(*rdm, "insert into corporate (c_codemp, c_ativa) values (1, false)");
    // A null QVariant leaves the user's type empty.
    addUser(5, "nobody", "pw", QVariant());
    signIn(*rdm, "nobody", "pw");
    EXPECT_EQ(rdm->Tipo_Usu(5), 0) << "the look-up reads an empty type as 0";
    EXPECT_FALSE(rdm->signedIn().hasType);
    EXPECT_THROW(rdm->runMethod([&] { rdm->Ativar_empresa_selecionada(1); }), AccessDenied)
        << "an empty type is not the administrator type";
    // The company is still inactive, so the refused activation wrote nothing.
    EXPECT_FALSE(scalar(*rdm, "select c_ativa from corporate").toBool());
}

} // namespace
