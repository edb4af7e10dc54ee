#pragma once

// IRdm_Taskarions, the interface of the main server class, and the providers it serves.

#include "shared/interface/methodinfo.h"
#include "shared/interface/providerinfo.h"
#include "shared/interface/rightsgroups.h"

namespace tk::iface {

// In declaration order, which is the order of the interface's slots; the last four are declared
// out of the order of their dispatch ids. The preparing methods (Selecionar_…, Filtrar_…, Imprimir_…)
// only change this connection's next fetch, so they read.
inline constexpr auto kIRdm_TaskarionsMethods = [] {
    using namespace detail;
    using enum ValueKind;
    using enum Effect;
    return std::array{
        method(301, "Nova_Chave", {text("Entidade")}, Integer, Writes),
        method(302, "Selecionar_nome_cliente", {integer("CodCli")}, String),
        method(303, "Seleciona_DataHora_servidor", {}, DateTime),
        method(304, "Selecionar_nome_tecnico", {integer("CodTecnico")}, String),
        method(305, "Selecionar_Items_Taskarion", {integer("CodOrder")}),
        method(306, "Nova_SeqItem", {integer("CodOrder")}, Integer, Writes),
        method(307, "Selecionar_Suplies", {integer("CodOrder"), integer("SeqItem")}),
        method(308, "Nova_SeqSuplie", {integer("CodOrder"), integer("SeqItem")}, Integer, Writes),
        method(309, "Selecionar_descricao_produto", {integer("CodPart")}, String),
        method(310, "Selecionar_items_servico", {integer("CodOrder"), integer("SeqItem")}),
        method(311, "Nova_SeqServico", {integer("CodOrder"), integer("SeqItem")}, Integer, Writes),
        method(312, "Selecionar_Nome_Servico", {integer("CodService")}, String),
        method(313, "Selecionar_valor_produto", {integer("CodPart")}, Float),
        method(314, "usuario_valido", {text("User"), text("password")}, Boolean),
        method(315, "CodUsu", {text("User")}, Integer),
        method(316, "Nome_Usuario", {integer("CodUsu")}, String),
        method(317, "Existe_Usuario", {text("User")}, Boolean),
        method(318, "Existe_Usuario_alterando", {text("User"), integer("CodUsu")}, Boolean),
        method(319, "Selecionar_rel_Taskarion", {integer("CodOrder")}),
        method(320, "Filtrar_Ordens_entre_Datas", {date("DatIni"), date("Datfim")}),
        method(321, "Filtrar_Ordens_pelo_status_e_Data", {date("DatIni"), date("Datfim"), integer("CodStatus")}),
        method(322, "Filtrar_Ordens_pelo_cliente", {integer("CodCli")}),
        method(323, "Existe_Admin", {}, Boolean),
        method(324, "Administrador_cadastrado_ok", {text("Nome"), text("User"), text("pass")}, Integer, Writes),
        method(325, "Aumentar_estoque", {real("Quantidade"), integer("CodPart")}, std::nullopt, Writes),
        method(326, "Diminuir_estoque", {real("Quantidade"), integer("CodPart")}, std::nullopt, Writes),
        method(327, "Saldo_Atual", {integer("CodPart")}, Float),
        method(328, "Registrar_historico_part",
               {integer("CodPart"), real("Quantidade"), integer("tipomov"), text("descri"), integer("CodUsu")},
               std::nullopt, Writes),
        method(329, "Imprimir_ordens_todas", {}),
        method(330, "Imprimir_ordens_entre_Datas", {date("dataini"), date("datafim")}),
        method(331, "Imprimir_ordens_por_status", {integer("Status")}),
        method(338, "Computador_existe_na_lista_computadores", {text("Computador")}, Boolean),
        method(339, "Impimir_mov_entre_Datas", {date("dataini"), date("datafim")}),
        method(340, "Filtrar_Ordens_pelo_status", {integer("CodStatus")}),
        method(341, "Ativar_empresa_selecionada", {integer("CodEmp")}, std::nullopt, Writes),
        method(342, "Acesso_Ok", {integer("TipoUsu"), text("Campo")}, Boolean),
        method(343, "Tipo_Usu", {integer("CodUsu")}, Integer),
        method(344, "Filtrar_Ordens_entre_numeros", {integer("OrdemIni"), integer("OrdemFim")}),
        method(345, "Atualizar_Estoque", {integer("CodOrder")}), // does nothing
        // A close is the supply update and needs its right; an open event belongs to saving a new order.
        method(346, "Registra_Status_Taskarion", {integer("CodOrder"), boolean("Aberto"), integer("CodUsu")},
               std::nullopt, Writes),
        // The first look at an order's state writes its open event.
        needing(
            kUpdateSupplyRight,
            method(347, "Status_atual_Taskarion_aberto", {integer("CodOrder"), integer("CodUsu")}, Boolean, Writes)),
        method(348, "Chave_KeyHistClose", {integer("CodOrder")}, Integer, Writes),
        // Viewing and undoing a supply update, part by part.
        needing(kUndoUpdateSupplyRight, method(349, "Selecionar_taskarionstatus", {integer("CodOrder")})),
        needing(kUndoUpdateSupplyRight,
                method(350, "Selecionar_items_atualizados_no_estoque", {integer("CodOrder"), integer("CodFecha")})),
        needing(kUndoUpdateSupplyRight,
                method(353, "Verificar_se_correto_Seqhistrefund", {integer("CodOrder"), integer("CodFecha")},
                       std::nullopt, Writes)),
        needing(kUndoUpdateSupplyRight,
                method(352, "Refundar", {integer("CodOrder"), integer("SeqReg"), integer("SeqHistRefund")},
                       std::nullopt, Writes)),
        needing(kUndoUpdateSupplyRight,
                method(351, "Possivel_Refundar", {integer("CodOrder"), integer("SeqReg"), integer("SeqHistRefund")},
                       Boolean)),
        method(354, "Nova_Chave_MailBox", {integer("CodUsu")}, Integer, Writes),
    };
}();

namespace detail {
// A master-data provider whose changes need the rights of its group on the user-type form.
constexpr ProviderInfo groupProvider(std::string_view name, std::string_view group)
{
    const RightsGroup& g = rightsGroup(group);
    return provider(name, {g.view}, {g.insert}, {g.edit}, {g.remove});
}
} // namespace detail

// A new work order passes two checks (starting it and saving it); item and line commands all go
// through the work-order edit right, and opening an order or an item checks nothing. Mailboxes have no
// command that checks a right; the registered computers are kept by administrators.
inline constexpr auto kRdm_TaskarionsProviders = [] {
    using namespace detail;
    const Rights editOrder{"C_3"};
    return std::array{
        provider("dsp_Taskarions", {"C_1"}, {"C_2", "C_3"}, editOrder, {"C_4"}),
        groupProvider("dsp_clientes", "Clients"),
        groupProvider("dsp_status", "Status"),
        groupProvider("dsp_categoria", "Taskarion Categories"),
        groupProvider("dsp_techs", "Techs"),
        provider("dsp_items", {}, editOrder, editOrder, editOrder),
        provider("dsp_suplies", {}, editOrder, editOrder, editOrder),
        groupProvider("dsp_parts", "Part"),
        provider("dsp_workservices", {}, editOrder, editOrder, editOrder),
        groupProvider("dsp_serviceslist", "Services"),
        groupProvider("dsp_travelrate", "Travel Rates"),
        groupProvider("dsp_users", "User"),
        readOnlyProvider("dsp_r_taskarions"),
        groupProvider("dsp_categopart", "Part Category"),
        groupProvider("dsp_vendors", "Vendors"),
        groupProvider("dsp_contracts", "Contracts"),
        readOnlyProvider("dsp_r_histpart"),
        groupProvider("dsp_tipusu", "User Type"),
        administratorsProvider("dsp_pcs"),
        groupProvider("dsp_corporate", "Company"),
        readOnlyProvider("dsp_r_corp_ativa"),
        readOnlyProvider("dsp_taskarionstatus"),
        readOnlyProvider("dsp_histclosework"),
        provider("dsp_mailboxes", {}, {}, {}, {}),
    };
}();

} // namespace tk::iface
