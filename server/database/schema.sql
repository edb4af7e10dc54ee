-- The delivered database: every table with its columns in order, keys, indexes and the key-allocation
-- rows. Every index is created "if not exists": the start-up creates those an older database lacks.
-- Memo columns are declared "memo text" so that SQLite keeps their text as text ('00123' stays so).

create table taskarions (
  C_CodWork integer primary key,
  C_DataReg timestamp,
  C_CodCli integer,
  C_ShortDescription varchar(250),
  C_Categoria integer,
  C_Status integer,
  C_Agendado boolean,
  C_StartDateTime timestamp,
  C_EndDateTime timestamp,
  C_RespTecnico integer,
  C_prioridade integer,
  C_SeqItens integer,
  C_SeqHist integer,
  C_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
-- The work-order list filters and reports: by registration time, client and status. A range of
-- numbers needs none, the number being the table's key.
create index if not exists taskarions_datareg on taskarions (C_DataReg)
;
-- The count of a list filtered by registration time, the deleted orders left out, read from the index
-- alone.
create index if not exists taskarions_datareg_live on taskarions (C_DataReg, C_excluido)
;
-- A wide list filtered by registration time walks the orders by number from the lowest number of the
-- months it touches, each month's found in one step here.
create index if not exists taskarions_regmonth on taskarions (substr(C_DataReg, 1, 7))
;
create index if not exists taskarions_codcli on taskarions (C_CodCli)
;
create index if not exists taskarions_status on taskarions (C_Status, C_DataReg)
;
create table items (
  C_CodOrder integer,
  C_SeqItem integer,
  C_Description varchar(250),
  C_Status integer,
  C_Information memo text,
  C_NewSeqSuplies integer,
  C_NewSeqService integer,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create unique index if not exists items_key on items (C_CodOrder, C_SeqItem)
;
create table suplies (
  C_CodOrder integer,
  C_SeqItem integer,
  C_SeqSuplie integer,
  C_CodSuplie integer,
  C_qtde float,
  C_preco float,
  C_Desc varchar(250),
  C_excluido boolean,
  C_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create unique index if not exists suplies_key on suplies (C_CodOrder, C_SeqItem, C_SeqSuplie)
;
create table workservices (
  C_CodOrder integer,
  C_SeqItem integer,
  C_SeqService integer,
  C_StartDate date,
  C_StartTime time,
  C_EndDate date,
  C_EndTime time,
  C_CodTaxaServico integer,
  C_HorasCobradas float,
  C_Horasnaocobradas float,
  C_CodTech integer,
  C_CodTaxaViagem integer,
  C_HorasViagem float,
  C_Observacao memo text,
  C_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create unique index if not exists workservices_key on workservices (C_CodOrder, C_SeqItem, C_SeqService)
;
create table clientes (
  C_CodCli integer primary key,
  C_Nome varchar(50),
  C_FirstName varchar(50),
  C_LastName varchar(50),
  C_mailing varchar(50),
  C_Street varchar(50),
  C_Cidade varchar(50),
  C_estado varchar(50),
  C_zipcode varchar(50),
  C_country integer,
  c_phone1 varchar(20),
  C_extension varchar(20),
  c_fax varchar(20),
  c_phone2 varchar(20),
  c_phone3 varchar(20),
  c_email varchar(50),
  c_technotes varchar(250),
  c_generalnotes varchar(250),
  c_preferredtech integer,
  c_contract integer,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table techs (
  C_Codtech integer primary key,
  C_Nome varchar(50),
  C_FirstName varchar(50),
  C_LastName varchar(50),
  C_mailing varchar(50),
  C_Street varchar(50),
  C_Cidade varchar(50),
  C_estado varchar(50),
  C_zipcode varchar(50),
  C_country integer,
  c_phone1 varchar(20),
  c_fax varchar(20),
  c_email varchar(50),
  c_active boolean,
  c_excluido boolean,
  c_Dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table status (
  C_codstatus integer primary key,
  C_nome varchar(50),
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table categoria (
  C_codcatego integer primary key,
  C_categoria varchar(50),
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table parts (
  C_CodPart integer primary key,
  C_Description varchar(250),
  C_Custo float,
  C_Varejo float,
  C_detalhe memo text,
  C_Ativo boolean,
  C_Quantidade float,
  C_CodFornecedor integer,
  C_CodCatego integer,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table categopart (
  C_CodCategoPart integer primary key,
  C_Categoria varchar(250),
  C_Information memo text,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table vendors (
  C_CodVendor integer primary key,
  C_CompName varchar(250),
  C_ContactName varchar(250),
  C_Phone varchar(50),
  C_Fax varchar(50),
  C_email varchar(50),
  c_site varchar(50),
  c_address memo text,
  c_detail memo text,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table serviceslist (
  C_CodService integer primary key,
  C_Descricao varchar(250),
  C_ValorCobrado float,
  C_Custo float,
  C_CobradoPorHora boolean,
  C_Ativo boolean,
  C_Detail memo text,
  C_excluido boolean,
  c_Dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table travelrate (
  C_CodTravelRate integer primary key,
  C_Description varchar(250),
  C_Valorporhora float,
  C_custo float,
  C_naoCobradoporhora boolean,
  C_ativo boolean,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table contracts (
  c_codcontrato integer primary key,
  c_contrato varchar(50),
  c_termoscontrato memo text,
  c_excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table users (
  C_CodUsu integer primary key,
  C_Nome varchar(250),
  C_Username varchar(50),
  C_password varchar(50),
  C_Tipousu integer,
  C_Excluido boolean,
  c_dataexcluido timestamp,
  c_codusuexcluido integer
)
;
create table tipusu (
  C_CodTipUsu integer primary key,
  C_TipoUsu varchar(50),
  C_Excluido boolean,
  c_Dataexcluido timestamp,
  c_codusuexcluido integer,
  c_1 boolean, c_2 boolean, c_3 boolean, c_4 boolean, c_5 boolean, c_6 boolean,
  c_7 boolean, c_8 boolean, c_9 boolean, c_10 boolean, c_11 boolean, c_12 boolean,
  c_13 boolean, c_14 boolean, c_15 boolean, c_16 boolean, c_17 boolean, c_18 boolean,
  C_19 boolean, C_20 boolean, C_21 boolean, C_22 boolean, C_23 boolean, C_24 boolean,
  C_25 boolean, C_26 boolean, C_27 boolean, C_28 boolean, C_29 boolean, C_30 boolean,
  C_31 boolean, C_32 boolean, C_33 boolean, C_34 boolean, C_35 boolean, C_36 boolean,
  C_37 boolean, C_38 boolean, C_39 boolean, C_40 boolean, C_41 boolean, C_42 boolean,
  C_43 boolean, C_44 boolean, C_45 boolean, C_46 boolean, C_47 boolean, C_48 boolean,
  C_49 boolean, C_50 boolean, C_51 boolean, C_52 boolean, C_53 boolean, C_54 boolean,
  C_55 boolean, C_56 boolean, C_57 boolean, C_58 boolean, C_59 boolean, C_60 boolean
)
;
create table pcs (
  C_CodPc integer primary key,
  C_NomePc varchar(50),
  C_UltimaAtu timestamp
)
;
create table corporate (
  C_CodEmp integer primary key,
  C_Empresa varchar(50),
  C_Details memo text,
  C_logo blob,
  C_ativa boolean
)
;
create table mailboxes (
  C_CodMailBox integer,
  C_CodUsu integer,
  C_SeqMessage integer,
  C_Ativa boolean
)
;
create unique index if not exists mailboxes_key on mailboxes (C_CodMailBox, C_CodUsu)
;
create table taskarionstatus (
  C_CodOrder integer,
  C_Aberta boolean,
  C_DataReg timestamp,
  C_CodUsu integer,
  C_SeqReg integer,
  C_SeqItemRefund integer
)
;
create unique index if not exists taskarionstatus_key on taskarionstatus (C_CodOrder, C_SeqReg)
;
create table histclosework (
  C_CodOrder integer,
  C_CodFecha integer,
  C_CodPart integer,
  C_Qtde float,
  C_QtdeAntes float,
  C_QtdeApos float,
  C_CodUsu integer,
  C_DataReg timestamp,
  C_refunded boolean,
  C_DateRefund timestamp,
  C_SeqItemRefund integer
)
;
create unique index if not exists histclosework_key on histclosework (C_CodOrder, C_CodFecha, C_SeqItemRefund)
;
create table histpart (
  c_codhist integer primary key,
  c_codpart integer,
  c_quantidade float,
  c_tipomov integer,
  c_saldoantes float,
  c_saldoapos float,
  c_descri varchar(512),
  c_codusu integer,
  c_data timestamp
)
;
-- The stock-movement report between two instants.
create index if not exists histpart_data on histpart (c_data)
;
create table cfgs (
  c_entidade varchar(20) primary key,
  c_chave integer
)
;
create table keyhistclose (
  c_codwork integer primary key,
  c_seqhistfecha integer
)
;
create table keymailbox (
  c_codusu integer primary key,
  c_codmailbox integer
)
;
insert into cfgs (c_entidade, c_chave) values
  ('TASKARIONS', 0), ('CLIENTES', 0), ('STATUS', 0), ('CATEGORIAS', 0), ('TECHS', 0), ('PARTS', 0),
  ('SERVICESLIST', 0), ('TRAVELRATE', 0), ('USERS', 0), ('CATEGOPART', 0), ('VENDORS', 0),
  ('CONTRACTS', 0), ('HISTPART', 0)
;
