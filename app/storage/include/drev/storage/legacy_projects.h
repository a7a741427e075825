#pragma once
// Settings holders of the main program's legacy database code: the connection settings
// of a legacy database (clsADOAttr) and the file and path settings (clsSettings). Nothing
// in the program creates them; they keep the values set and build connection texts.
#include <cstdint>
#include <string>

namespace drev::storage {

class clsADOAttr {
public:
    std::int16_t Use_SP() const { return useSp_; }   // kept, never used
    void Use_SP(std::int16_t value) { useSp_ = value; }
    const std::string& Network_lib() const { return networkLib_; }
    void Network_lib(std::string value) { networkLib_ = std::move(value); }
    const std::string& DataProvider() const { return dataProvider_; }
    void DataProvider(std::string value) { dataProvider_ = std::move(value); }
    const std::string& DataSource() const { return dataSource_; }
    void DataSource(std::string value) { dataSource_ = std::move(value); }
    bool SecurityInfo() const { return securityInfo_; }
    void SecurityInfo(bool value) { securityInfo_ = value; }
    const std::string& UserID() const { return userId_; }
    void UserID(std::string value) { userId_ = std::move(value); }
    const std::string& Pswd() const { return password_; }
    void Pswd(std::string value) { password_ = std::move(value); }
    const std::string& DBName() const { return dbName_; }
    void DBName(std::string value) { dbName_ = std::move(value); }

    // The connection text of a kind: 0 a Jet database with its database password, 1 a
    // provider with user and password, 2 a server catalogue, 3 a data source name; any
    // other kind gives the empty text. The text carries the password: it is handed to a
    // connection and never logged or shown.
    std::string ADODataConnection(std::int32_t Kind) const;

private:
    std::int16_t useSp_ = 0;
    std::string networkLib_, dataProvider_, dataSource_;
    bool securityInfo_ = false;
    std::string userId_, password_, dbName_;
};

class clsSettings {
public:
    const std::string& UDL() const { return udl_; }
    void UDL(std::string value) { udl_ = std::move(value); }
    const std::string& IniName() const { return iniName_; }
    void IniName(std::string value) { iniName_ = std::move(value); }
    const std::string& HomePath() const { return homePath_; }
    void HomePath(std::string value) { homePath_ = std::move(value); }
    const std::string& DBPath() const { return dbPath_; }
    void DBPath(std::string value) { dbPath_ = std::move(value); }
    std::string Version() const { return "1.0"; }
    const std::string& RecoveryUDL() const { return recoveryUdl_; }
    void RecoveryUDL(std::string value) { recoveryUdl_ = std::move(value); }
    const std::string& RptPath() const { return rptPath_; }
    void RptPath(std::string value) { rptPath_ = std::move(value); }
    // ".csv" while no extension is set.
    std::string FileExtension() const { return fileExtension_.empty() ? std::string(".csv") : fileExtension_; }
    void FileExtension(std::string value) { fileExtension_ = std::move(value); }
    std::int16_t Yesterday() const { return yesterday_; }
    void Yesterday(std::int16_t value) { yesterday_ = value; }
    std::int16_t InteractiveFlag() const { return interactive_; }
    void InteractiveFlag(std::int16_t value) { interactive_ = value; }

private:
    std::string udl_, iniName_, homePath_, dbPath_, recoveryUdl_, rptPath_, fileExtension_;
    std::int16_t yesterday_ = 0, interactive_ = 0;
};

}  // namespace drev::storage
