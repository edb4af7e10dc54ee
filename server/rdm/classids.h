/*
 * Holds, as compile-time constants, the two server classes with their class and interface
 * identifiers and the ordered method lists of their dispatch interfaces, and answers look-ups in
 * them. Each list is an array of MethodInfo built by method(), which copies its parameters into a
 * fixed array of five. ServerClass points at its list through a span over these static arrays, so
 * a pointer findMethod returns stays valid for the program's life. Look-ups by name or class
 * identifier go through sameName and ignore ASCII letter case; look-ups by dispatch id compare
 * exactly. Every look-up walks its list in order and answers null when nothing matches.
 */
#pragma once

// The identities the two server classes are asked for by, and the methods of their dispatch
// interfaces: dispatch id, name, parameters in order with the kind each is converted to, and the
// kind of the result. The method tables of the wire are built from these lists.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tk::server {

// None is the result of a method declared without one, and the kind of every unused parameter
// slot.
enum class ValueKind { None, Integer, Float, Text, Date, Boolean };

struct MethodParam
{
    std::string_view name;
    ValueKind kind = ValueKind::None;
};

struct MethodInfo
{
    // The widest method here, Registrar_historico_part, takes exactly five; a longer list fails in
    // method().
    static constexpr std::size_t kMaxParams = 5;

    int dispId = 0;
    std::string_view name;
    ValueKind result = ValueKind::None;
    // Only the first paramCount entries of paramList are real; the rest keep their default empty
    // name and None kind.
    std::size_t paramCount = 0;
    std::array<MethodParam, kMaxParams> paramList{};

    constexpr std::span<const MethodParam> params() const { return {paramList.data(), paramCount}; }
};

// Builds one table row; result defaults to None for a method that returns nothing.
constexpr MethodInfo method(int dispId, std::string_view name, std::initializer_list<MethodParam> params,
                            ValueKind result = ValueKind::None)
{
    // Checked before copying, since paramList has no room past five. In the constexpr tables below
    // this throw is evaluated at compile time, so a sixth parameter stops the build rather than
    // failing at run time.
    if (params.size() > MethodInfo::kMaxParams)
        throw std::length_error("too many parameters");
    // The count starts at zero and the loop below raises it once per parameter, keeping their
    // order: {integer("CodOrder"), integer("SeqItem")} gives paramCount 2, with CodOrder in slot
    // 0.
    MethodInfo m{dispId, name, result, 0, {}};
    for (const MethodParam& p : params)
        m.paramList[m.paramCount++] = p;
    return m;
}

namespace detail {
// Helpers that pair a parameter name with the kind its argument is converted to.
constexpr MethodParam integer(std::string_view n) { return {n, ValueKind::Integer}; }
constexpr MethodParam real(std::string_view n) { return {n, ValueKind::Float}; }
constexpr MethodParam text(std::string_view n) { return {n, ValueKind::Text}; }
constexpr MethodParam date(std::string_view n) { return {n, ValueKind::Date}; }
constexpr MethodParam boolean(std::string_view n) { return {n, ValueKind::Boolean}; }
} // namespace detail

// In declaration order, which is the order of the interface's slots; the last four are declared
// out of the order of their dispatch ids.
inline constexpr auto kIRdm_TaskarionsMethods = [] {
    using namespace detail;
    using enum ValueKind;
    // The array's element type and length are deduced from the method() rows. Dispatch ids 332 to
    // 337 have no row, so findMethod by id answers null for them.
    return std::array{
        method(301, "Nova_Chave", {text("Entidade")}, Integer),
        method(302, "Selecionar_nome_cliente", {integer("CodCli")}, Text),
        method(303, "Seleciona_DataHora_servidor", {}, Date),
        method(304, "Selecionar_nome_tecnico", {integer("CodTecnico")}, Text),
        method(305, "Selecionar_Items_Taskarion", {integer("CodOrder")}),
        method(306, "Nova_SeqItem", {integer("CodOrder")}, Integer),
        method(307, "Selecionar_Suplies", {integer("CodOrder"), integer("SeqItem")}),
        method(308, "Nova_SeqSuplie", {integer("CodOrder"), integer("SeqItem")}, Integer),
        method(309, "Selecionar_descricao_produto", {integer("CodPart")}, Text),
        method(310, "Selecionar_items_servico", {integer("CodOrder"), integer("SeqItem")}),
        method(311, "Nova_SeqServico", {integer("CodOrder"), integer("SeqItem")}, Integer),
        method(312, "Selecionar_Nome_Servico", {integer("CodService")}, Text),
        method(313, "Selecionar_valor_produto", {integer("CodPart")}, Float),
        method(314, "usuario_valido", {text("User"), text("password")}, Boolean),
        method(315, "CodUsu", {text("User")}, Integer),
        method(316, "Nome_Usuario", {integer("CodUsu")}, Text),
        method(317, "Existe_Usuario", {text("User")}, Boolean),
        method(318, "Existe_Usuario_alterando", {text("User"), integer("CodUsu")}, Boolean),
        method(319, "Selecionar_rel_Taskarion", {integer("CodOrder")}),
        method(320, "Filtrar_Ordens_entre_Datas", {date("DatIni"), date("Datfim")}),
        method(321, "Filtrar_Ordens_pelo_status_e_Data", {date("DatIni"), date("Datfim"), integer("CodStatus")}),
        method(322, "Filtrar_Ordens_pelo_cliente", {integer("CodCli")}),
        method(323, "Existe_Admin", {}, Boolean),
        method(324, "Administrador_cadastrado_ok", {text("Nome"), text("User"), text("pass")}, Integer),
        method(325, "Aumentar_estoque", {real("Quantidade"), integer("CodPart")}),
        method(326, "Diminuir_estoque", {real("Quantidade"), integer("CodPart")}),
        method(327, "Saldo_Atual", {integer("CodPart")}, Float),
        method(328, "Registrar_historico_part",
               {integer("CodPart"), real("Quantidade"), integer("tipomov"), text("descri"), integer("CodUsu")}),
        method(329, "Imprimir_ordens_todas", {}),
        method(330, "Imprimir_ordens_entre_Datas", {date("dataini"), date("datafim")}),
        method(331, "Imprimir_ordens_por_status", {integer("Status")}),
        method(338, "Computador_existe_na_lista_computadores", {text("Computador")}, Boolean),
        method(339, "Impimir_mov_entre_Datas", {date("dataini"), date("datafim")}),
        method(340, "Filtrar_Ordens_pelo_status", {integer("CodStatus")}),
        method(341, "Ativar_empresa_selecionada", {integer("CodEmp")}),
        method(342, "Acesso_Ok", {integer("TipoUsu"), text("Campo")}, Boolean),
        method(343, "Tipo_Usu", {integer("CodUsu")}, Integer),
        method(344, "Filtrar_Ordens_entre_numeros", {integer("OrdemIni"), integer("OrdemFim")}),
        method(345, "Atualizar_Estoque", {integer("CodOrder")}),
        method(346, "Registra_Status_Taskarion", {integer("CodOrder"), boolean("Aberto"), integer("CodUsu")}),
        method(347, "Status_atual_Taskarion_aberto", {integer("CodOrder"), integer("CodUsu")}, Boolean),
        method(348, "Chave_KeyHistClose", {integer("CodOrder")}, Integer),
        method(349, "Selecionar_taskarionstatus", {integer("CodOrder")}),
        method(350, "Selecionar_items_atualizados_no_estoque", {integer("CodOrder"), integer("CodFecha")}),
        method(353, "Verificar_se_correto_Seqhistrefund", {integer("CodOrder"), integer("CodFecha")}),
        method(352, "Refundar", {integer("CodOrder"), integer("SeqReg"), integer("SeqHistRefund")}),
        method(351, "Possivel_Refundar", {integer("CodOrder"), integer("SeqReg"), integer("SeqHistRefund")},
               Boolean),
        method(354, "Nova_Chave_MailBox", {integer("CodUsu")}, Integer),
    };
}();

// This lambda has no using enum, and both rows return nothing, so neither needs a ValueKind name.
inline constexpr auto kIRdm_ReportsMethods = [] {
    using namespace detail;
    return std::array{
        method(301, "Selecionar_Cliente", {integer("CodCli")}),
        method(302, "Selecionar_Todos_Clientes", {}),
    };
}();

// The identifiers are kept as brace-wrapped text; methods spans one of the static arrays above.
struct ServerClass
{
    std::string_view coClass;
    std::string_view clsid;
    std::string_view progId;
    std::string_view interfaceName;
    std::string_view iid;
    std::span<const MethodInfo> methods;
};

inline constexpr ServerClass kRdm_Taskarions{"Rdm_Taskarions",
                                             "{B5B287A5-768D-4B8D-93A4-B5B962244934}",
                                             "TaskarionServer.Rdm_Taskarions",
                                             "IRdm_Taskarions",
                                             "{B421BB1F-8F6F-4834-B384-89D0B8DEA040}",
                                             kIRdm_TaskarionsMethods};

inline constexpr ServerClass kRdm_Reports{"Rdm_Reports",
                                          "{DF140505-10D5-4431-8217-ACD2DA23221B}",
                                          "TaskarionServer.Rdm_Reports",
                                          "IRdm_Reports",
                                          "{2EA9973D-5B2E-4807-8BB6-2C2C9C76BAEA}",
                                          kIRdm_ReportsMethods};

// findServerClass tries the classes in this order; a class missing from this array can't be found
// by identifier.
inline constexpr std::array<const ServerClass*, 2> kServerClasses{&kRdm_Taskarions, &kRdm_Reports};

// Automation resolves names without regard to letter case.
constexpr bool sameName(std::string_view a, std::string_view b)
{
    // Different lengths can never match, and this check also keeps the index below in range for
    // both strings.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A-Z are folded; every other byte, including non-ASCII letters, must match
        // exactly. Example: "NOVA_CHAVE" and "Nova_Chave" both fold to "nova_chave" and match.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Returns the first row whose name matches, as a pointer into the static table, or null for an
// unknown name.
constexpr const MethodInfo* findMethod(const ServerClass& cls, std::string_view name)
{
    for (const MethodInfo& m : cls.methods)
        if (sameName(m.name, name))
            return &m;
    return nullptr;
}

// Ids compare exactly and the walk doesn't rely on declaration order, so rows declared out of id
// order are still found.
constexpr const MethodInfo* findMethod(const ServerClass& cls, int dispId)
{
    for (const MethodInfo& m : cls.methods)
        if (m.dispId == dispId)
            return &m;
    return nullptr;
}

// The class asked for by its class identifier, without regard to letter case.
constexpr const ServerClass* findServerClass(std::string_view clsid)
{
    // The stored identifiers include their braces, so a text without them differs in length and
    // never matches.
    for (const ServerClass* cls : kServerClasses)
        if (sameName(cls->clsid, clsid))
            return cls;
    return nullptr;
}

} // namespace tk::server
